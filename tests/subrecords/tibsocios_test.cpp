/*
 * Drives the TIBSOCIOS partner form through its insert, update and delete modes for one taxpayer,
 * and checks both what the form shows and what reaches the IBSOCIOS table. The fixture seeds the
 * taxpayer row. withEntry queues a test body and then opens the form for one partner number.
 * partner and store read and write IBSOCIOS rows directly, without the form. Each test either
 * types into named boxes and clicks buttons inside the body, or scripts the expected messages on
 * ui before the form opens.
 */
#include "subrecords/tibsocios.h"
#include "tests/subrecords/formfixture.h"

#include <QLabel>
#include <functional>

using namespace subtest;

namespace {

constexpr long long kFirm = 30500000017;
// A partner CUIT that the form takes without any message; typed as 20123456786 it is shown as
// 20-12345678-6.
constexpr long long kValid = 20123456786;

class Partners : public SubFormTest {
protected:
    void SetUp() override {
        SubFormTest::SetUp();
        addTaxpayerRow(db->db(), kFirm, 2, 9);
    }
    // The queued lambda captures body and this by reference, so it has to run before withEntry
    // returns. It runs while the form is up, and the closing pump covers the case where the form
    // closed as it started. The body is skipped when no TIBSOCIOS is current or the current one is
    // no longer loaded.
    QString withEntry(QString mode, int16_t nro, const std::function<void(TIBSOCIOS*)>& body) {
        later([&] {
            TIBSOCIOS* t = FormSlot<TIBSOCIOS>::current();
            if (!t || !t->isLoaded()) return;
            body(t);
            // A body that saved or deleted has already closed the form; otherwise Cancel closes it
            // without writing.
            if (t->isLoaded()) click(child<QPushButton>(t, "Btn_cancel"));
        });
        Currency c = cuit(kFirm);
        TIBSOCIOS::ZQObjDsp(mode, c, nro);
        pump();  // a form that closed during its start leaves the body to run now, while its locals live
        return mode;
    }
    static QLineEdit* box(TIBSOCIOS* t, const char* name) { return child<QLineEdit>(t, name); }

    struct Partner {
        Currency cuit, porc;
        QString name, position;
        Date start, end;
    };
    // Looks the row up through IIBSOCIOS by the firm's CUIT and the partner number. An empty
    // result is how the tests prove that a cancelled or refused entry wrote nothing.
    std::optional<Partner> partner(int16_t nro) {
        auto rs = db->db().openTable("IBSOCIOS", OpenMode::ReadOnly);
        rs.setIndex("IIBSOCIOS");
        if (!rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(nro)})) return std::nullopt;
        return Partner{rs.currency("SocioCuit"), rs.currency("SocioPorc"), rs.text("SocioNom"), rs.text("SocioCargo"),
                       rs.date("SocioFecIni"), rs.date("SocioFecFin")};
    }
    // Gives a test an existing partner to start from. The position is SOCIO, the start date
    // 2010-01-01 and the end date empty; the share is passed in so that a test can see it kept or
    // changed.
    void store(int16_t nro, long long socioCuit, const QString& name, Currency porc) {
        auto rs = db->db().openTable("IBSOCIOS");
        rs.addNew();
        rs.set("IbCuit", cuit(kFirm));
        rs.set("SocioNro", nro);
        rs.set("SocioCuit", cuit(socioCuit));
        rs.set("SocioNom", name);
        rs.set("SocioCargo", QStringLiteral("SOCIO"));
        rs.set("SocioFecIni", ymd(2010, 1, 1));
        rs.set("SocioFecFin", Date());
        rs.set("SocioPorc", porc);
        rs.update();
    }
};

}  // namespace

TEST_F(Partners, CuitIsRequiredAndCheckedByItsDigit) {
    struct Case {
        const char* typed;
        QStringList messages;  // in turn
        const char* shown;
    };
    // The cases are typed one after another into the same open form. Empty and 0 are refused and
    // show the empty pattern. A negative value is refused, and its display is left unchecked
    // (shown is nullptr). A wrong check digit gives two messages in turn.
    const Case cases[] = {
        {"", {"Ingrese CUIT"}, "00-00000000-0"},
        {"0", {"Ingrese CUIT"}, "00-00000000-0"},
        {"-20123456786", {"Ingrese CUIT"}, nullptr},
        {"20-12345678-0", {"Digito Verificador Erroneo - Verifique.....!!!!", "CUIT Erróneo"}, "20-12345678-0"},
        {"20123456786", {}, "20-12345678-6"},
    };
    withEntry("INS", 1, [&](TIBSOCIOS* t) {
        EXPECT_EQ(t->windowTitle(), "Socios");
        // In insert mode the number box is locked and shows the nro given to withEntry.
        EXPECT_FALSE(box(t, "edtZQA92")->isEnabled());
        EXPECT_EQ(box(t, "edtZQA92")->text(), "1");
        EXPECT_EQ(child<QLabel>(t, "lbl12")->text(), "Fechas Pertenencia\n a la Empresa");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Counting from the size before typing checks only the messages that this case adds.
            size_t before = ui.messages().size();
            for (const QString& m : c.messages) ui.expectMessage(m);
            type(box(t, "edtZQA93"), QString::fromLatin1(c.typed));
            ASSERT_EQ(ui.messages().size(), before + static_cast<size_t>(c.messages.size()));
            for (int i = 0; i < c.messages.size(); ++i) {
                const Shown m = ui.messages()[before + static_cast<size_t>(i)];
                EXPECT_EQ(m.text, c.messages[i]);
                // The icon of the check-digit message is not checked; every other message must
                // have the exclamation icon.
                if (m.text != u"Digito Verificador Erroneo - Verifique.....!!!!") {
                    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
                }
            }
            if (c.shown) {
                EXPECT_EQ(box(t, "edtZQA93")->text(), QString::fromLatin1(c.shown));
            }
            // The focus tells which way it went: a refused value keeps it in the CUIT box, and an
            // accepted one lets it move on.
            bool refused = !c.messages.isEmpty();
            EXPECT_EQ(QApplication::focusWidget() == box(t, "edtZQA93"), refused);
        }
    });
}

TEST_F(Partners, NewPartnerStoredInCapitalsWithItsDatesAsTyped) {
    struct Case {
        int16_t nro;
        const char* start;
        const char* end;
        Date storedStart, storedEnd;
    };
    // Each case inserts its own partner number, so the second insert does not meet the first one's
    // key.
    const Case cases[] = {
        {1, "", "", Date(), Date()},                                            // both empty: the empty date
        {2, "15/03/2020", "01/02/2019", ymd(2020, 3, 15), ymd(2019, 2, 1)},  // an end before the start is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nro);
        withEntry("INS", c.nro, [&](TIBSOCIOS* t) {
            type(box(t, "edtZQA93"), "20123456786");
            type(box(t, "edtZQA94"), "perez, juan");
            EXPECT_EQ(box(t, "edtZQA94")->text(), "PEREZ, JUAN") << "capitals as typed";
            type(box(t, "edtZQA95"), "presidente");
            type(box(t, "edtZQA96"), QString::fromLatin1(c.start));
            type(box(t, "edtZQA97"), QString::fromLatin1(c.end));
            click(child<QPushButton>(t, "Btn_enter"));
            EXPECT_FALSE(t->isLoaded()) << "closes after the write";
        });
        auto p = partner(c.nro);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->cuit, cuit(kValid));
        EXPECT_EQ(p->name, "PEREZ, JUAN");
        EXPECT_EQ(p->position, "PRESIDENTE");
        // Dates are stored as typed. Empty boxes give the empty Date, and an end of 01/02/2019
        // before a start of 15/03/2020 is accepted.
        EXPECT_EQ(p->start, c.storedStart);
        EXPECT_EQ(p->end, c.storedEnd);
        // No box sets the share, so a new partner gets the empty Currency.
        EXPECT_EQ(p->porc, Currency());
    }
}

TEST_F(Partners, UnreadableDateAndTakenNumberAreRefused) {
    withEntry("INS", 1, [&](TIBSOCIOS* t) {
        type(box(t, "edtZQA93"), "20123456786");
        // A year with a letter in it is refused with a message titled IbSocios that has no icon.
        ui.expectMessage("Fecha inválida");
        type(box(t, "edtZQA96"), "31/02/20x9");
        EXPECT_EQ(ui.messages().back().title, "IbSocios");
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::None);
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA96"));
    });
    // The body never saved and Cancel closed the form, so partner 1 is still absent.
    EXPECT_FALSE(partner(1));

    store(3, kValid, QStringLiteral("GOMEZ"), Currency());
    // The key is checked as soon as the first box takes the focus.
    ui.expectMessage("Ya existe el registro");
    withEntry("INS", 3, [&](TIBSOCIOS* t) {
        EXPECT_EQ(box(t, "edtZQA94")->text(), "GOMEZ") << "the stored partner is shown";
        // Scripted a second time because the confirm repeats the key check.
        ui.expectMessage("Ya existe el registro");
        t->callMoveMnu(7);  // the menu's confirm
        EXPECT_TRUE(t->isLoaded()) << "the number box stays disabled: only Cancel is left";
    });
    EXPECT_EQ(partner(3)->name, "GOMEZ");
}

TEST_F(Partners, UpdateKeepsTheShareAndSeesAnotherUsersChanges) {
    // The share 25 is stored directly, because the form has no box for it.
    store(1, kValid, QStringLiteral("GOMEZ"), Currency::fromInt(25));
    withEntry("UPD", 1, [&](TIBSOCIOS* t) {
        type(box(t, "edtZQA95"), "gerente");
        EXPECT_EQ(box(t, "edtZQA94")->text(), "GOMEZ");
        {
            // Trailing blanks added to the name by another user are no change.
            Database other = db->openAnother();
            auto rs = other.openTable("IBSOCIOS");
            rs.setIndex("IIBSOCIOS");
            ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1))}));
            rs.edit();
            rs.set("SocioNom", QStringLiteral("GOMEZ   "));
            rs.update();
        }
        // The name differs from what the form read only by trailing blanks, so the save goes
        // through with the typed position.
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_FALSE(t->isLoaded());
    });
    auto p = partner(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->position, "GERENTE");
    EXPECT_EQ(p->porc, Currency::fromInt(25)) << "the share has no box and is kept";

    withEntry("UPD", 1, [&](TIBSOCIOS* t) {
        type(box(t, "edtZQA95"), "director");
        {
            Database other = db->openAnother();
            auto rs = other.openTable("IBSOCIOS");
            rs.setIndex("IIBSOCIOS");
            ASSERT_TRUE(rs.seek(Seek::Eq, {Value(cuit(kFirm)), Value(int16_t(1))}));
            rs.edit();
            // A changed share is a real change by another user, so this time the save is refused.
            rs.set("SocioPorc", Currency::fromInt(30));
            rs.update();
        }
        ui.expectMessage("IBSOCIOS fue modificada.");
        click(child<QPushButton>(t, "Btn_enter"));
        EXPECT_EQ(ui.messages().back().icon, MsgIcon::Information);
        EXPECT_TRUE(t->isLoaded());
        EXPECT_EQ(QApplication::focusWidget(), box(t, "edtZQA93")) << "the first box that takes the focus";
    });
    // The refused save leaves the position from the first update and the share that the other user
    // wrote.
    EXPECT_EQ(partner(1)->position, "GERENTE") << "nothing written";
    EXPECT_EQ(partner(1)->porc, Currency::fromInt(30));
}

TEST_F(Partners, DeleteAsksAndAStoredBadCuitStopsIt) {
    store(1, kValid, QStringLiteral("GOMEZ"), Currency());
    // Partner 2 has the same digits as the refused check-digit case of the first test.
    store(2, 20123456780, QStringLiteral("MAL"), Currency());
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::No);
    // An empty body is enough here: the delete question comes while the form starts, and the
    // scripted answer alone decides the result.
    withEntry("DLT", 1, [](TIBSOCIOS*) {});
    EXPECT_TRUE(partner(1)) << "No deletes nothing";
    ui.expectMessage("¿Realmente desea eliminar estos datos? ", MsgResult::Yes);
    withEntry("DLT", 1, [](TIBSOCIOS*) {});
    EXPECT_FALSE(partner(1));

    // The fields are checked before the question: a bad CUIT is mended with Modificar first.
    ui.expectMessage("Digito Verificador Erroneo").expectMessage("CUIT Erróneo");
    withEntry("DLT", 2, [](TIBSOCIOS*) {});
    EXPECT_TRUE(partner(2));
    // After the refused delete no partner form is left open.
    EXPECT_FALSE(FormSlot<TIBSOCIOS>::current() && FormSlot<TIBSOCIOS>::current()->isLoaded());

    // Number 9 was never stored.
    ui.expectMessage("No se encontro el registro");
    withEntry("DLT", 9, [](TIBSOCIOS*) {});
    EXPECT_TRUE(ui.allAnswered());
}
