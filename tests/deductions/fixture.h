#pragma once
// The deductions forms over a database of the program's schema with the
// shared host form and widget drivers: rows of the tables the panel and its
// entries read, and helpers that drive the panel.

#include "deductions/wnuevarpb.h"
#include "runtime/forms/zqform.h"
#include "tests/declarations/creation/decldb.h"
#include "tests/support/dbformtest.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace dedtest {

using namespace zq;
using namespace zqtest;
using decltest::DeclDb;
using decltest::kCuit;
using decltest::money;
using deductions::WNUEVARPB;

class DeductionsTest : public DbFormTest<DeclDb, "WHOSTD"> {
protected:
    // A declaration with its balance and determined tax.
    void declaration(int16_t y, int16_t m, int16_t s, const char* total = "0", const char* idet = "0",
                     const Currency& cuit = kCuit) {
        db->insert("IBDJMAE", {{"IbCuit", cuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s},
                               {"DJMTotal", money(total)}, {"DJMIDet", money(idet)}});
    }
    void retention(int16_t y, int16_t m, int16_t s, int16_t nro, const char* imp, const QString& agent = "A1") {
        db->insert("IBDJRETEN", {{"IbCuit", kCuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}, {"DJRETNro", nro},
                                 {"DJRETAgente", agent}, {"DJRETImp", money(imp)}});
    }
    void perception(int16_t y, int16_t m, int16_t s, int16_t nro, const char* imp, Value type) {
        db->insert("IBDJPERCEP", {{"IbCuit", kCuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}, {"DJPERNro", nro},
                                  {"DJPERAgente", "P1"}, {"DJPERTipo", type}, {"DJPERImp", money(imp)}});
    }
    void bank(int16_t y, int16_t m, int16_t s, int16_t nro, const char* imp, const QString& cbu) {
        db->insert("IBDJBANCA", {{"IbCuit", kCuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}, {"DJBANNro", nro},
                                 {"CBUNro", cbu}, {"DJBANImp", money(imp)}});
    }
    void balance(int16_t y, int16_t m, int16_t s, int16_t nro, const char* imp, Value compensa = int16_t(0)) {
        db->insert("IBSALDO", {{"IbCuit", kCuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}, {"IbSaldoNro", nro},
                               {"IbSaldoImp", money(imp)}, {"IbSaldoCompensa", compensa}, {"IbSaldoAntSec", int16_t(0)}});
    }
    void relief(int16_t y, int16_t m, int16_t s, int16_t nro, const char* porc, const char* imp, const QString& ley) {
        db->insert("IBDESGRA", {{"IbCuit", kCuit}, {"DJMAno", y}, {"DJMMes", m}, {"DJMSec", s}, {"IbDesgraNro", nro},
                                {"IbDesgraPorc", money(porc)}, {"IbDesgraLey", ley}, {"IbDesgraImp", money(imp)}});
    }
    Value master(int16_t y, int16_t m, int16_t s, const char* field) {
        auto rs = db->find("IBDJMAE", {kCuit, y, m, s});
        return rs ? rs->value(QString::fromLatin1(field)) : Value();
    }
    Value row(const char* table, std::vector<Value> key, const char* field) {
        key.insert(key.begin(), kCuit);
        auto rs = db->find(QString::fromLatin1(table), key);
        return rs ? rs->value(QString::fromLatin1(field)) : Value();
    }

    // Opens the panel as its callers do and runs `body` while it is open; the
    // panel is then closed with its cancel button.
    struct Opened {
        int16_t mode = 1, month = 0, year = 0, sequence = 0, page = 1;
        Date due;
        int16_t category = 1;
    };
    static Opened at(int16_t mode, int16_t month, int16_t year, int16_t sequence, int16_t page) {
        Opened o;
        o.mode = mode;
        o.month = month;
        o.year = year;
        o.sequence = sequence;
        o.page = page;
        return o;
    }
    Opened withPanel(Opened o, const std::function<void(WNUEVARPB*)>& body) {
        std::function<void()> run = [&] {
            WNUEVARPB* p = FormSlot<WNUEVARPB>::current();
            if (!p || !p->isLoaded()) return;
            // The start step lets events run (a page switch): the body waits for its end.
            if (p->isStarting() || !p->isRunning()) {
                later(run);
                return;
            }
            body(p);
            if (p->isLoaded()) click(child<QPushButton>(p, "Btn_cancel"));
        };
        later(run);
        Currency c = kCuit;
        QString name = QStringLiteral("Razon Social");
        WNUEVARPB::ZQObjDsp(o.mode, c, name, o.month, o.year, o.sequence, o.page, o.due, o.category);
        pump();
        return o;
    }

    // Runs `fn` on form F as soon as it is running (polling from the event loop).
    template <typename F>
    static void whenRunning(std::function<void(F*)> fn) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, fn] {
            F* f = FormSlot<F>::current();
            if (f && f->isLoaded() && f->isRunning() && !f->isStarting()) {
                auto keep = poll;
                *poll = nullptr;  // ends the cycle; this call runs on a copy
                fn(f);
            } else {
                later(*poll, 5);
            }
        };
        later(*poll, 5);
    }

    static QLineEdit* box(QWidget* form, const char* name) { return child<QLineEdit>(form, name); }
    static SubfileGrid* gridOf(WNUEVARPB* p, int page) { return p->grid(page).view; }
    // Shows the page and clicks the cell of the grid.
    static void clickCell(WNUEVARPB* p, int page, int row, int column) {
        p->tabs()->setCurrentIndex(page);
        Drivers::clickCell(gridOf(p, page), row, column);
    }
    static void clickHeader(WNUEVARPB* p, int page, int column) {
        p->tabs()->setCurrentIndex(page);
        SubfileGrid* g = gridOf(p, page);
        // Scrolled sideways first when the column is out of sight, as a person does.
        g->scrollTo(g->model()->index(std::max(g->currentIndex().row(), 0), column));
        QHeaderView* h = g->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        EXPECT_TRUE(h->viewport()->rect().contains(at)) << "header of column " << column << " not in sight";
        click(h->viewport(), at);
    }
    static QString cell(WNUEVARPB* p, int page, int row, int column) {
        return p->grid(page).model->data(p->grid(page).model->index(row, column)).toString();
    }
};

}  // namespace dedtest
