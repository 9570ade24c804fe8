#pragma once
// The panels that tell about the system and lead to documents and web
// sites, and the about box of the default menu.

#include "runtime/forms/zqform.h"
#include "shell/clszqshell.h"

#include <QDialog>

class QLabel;
class QPushButton;

// What the three panels share: a picture background, picture buttons that
// open documents or web addresses, and the cancel button.
class InfoPanel : public zq::ZqForm {
    Q_OBJECT
public:
    InfoPanel(const QString& name, int widthTwips, int heightTwips, const QString& background);
    void ZQDspMnu(const QString& id) override;
    void ZQMoveMnu(int16_t) override {}

protected:
    struct Link {
        QString control, picture, tip, target, id;
    };
    // A picture button that opens `target` through the shell launcher.
    QPushButton* addLink(const Link& link, int x, int y, int w, int h);
    QPushButton* addCancel(int x, int y);
    void loadPictures() override;
    bool formKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* e) override;

    QLabel* background_;
    QString backgroundPicture_;
    std::vector<std::pair<QPushButton*, QString>> pictures_;
    std::vector<Link> links_;
    clsZQShell shell_;
};

class WACERCA : public InfoPanel {
    Q_OBJECT
public:
    WACERCA();
    static int16_t ZQObjDsp();

protected:
    void loadPictures() override;

private:
    std::vector<std::pair<QLabel*, QString>> stretched_;
};

class WFRM03 : public InfoPanel {
    Q_OBJECT
public:
    WFRM03();
    static int16_t ZQObjDsp();
    std::vector<Action> actions() const override;
};

class WLEYES : public InfoPanel {
    Q_OBJECT
public:
    WLEYES();
    static int16_t ZQObjDsp();
    std::vector<Action> actions() const override;
};

// The about box: a dialog outside the form frame, not counted as an open form.
class WZQABOUT : public QDialog {
    Q_OBJECT
public:
    WZQABOUT();
    // Shows the dialog and returns at once.
    static int16_t ZQObjDsp();
    static WZQABOUT* current();
    // No system-information program exists here: the box says so.
    void StartSysInfo();
};
