#pragma once
// The main window's menu bar and toolbar, rebuilt for the form that becomes
// active from an item table: entries by position with their ids, captions
// and states, command numbers 0, 1, 2... in order of creation that map a
// click back to its id, and the states of every entry saved and restored
// per form name.

#include <QPointer>
#include <QToolBar>
#include <QString>
#include <cstdint>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;


namespace zq {
class ZqForm;
}

class ZQMenuBar {
public:
    struct Item {
        bool created = false;
        QString caption;  // as shown, with its shortcut text after a tab
        QString id;
        bool enabled = true, checked = false, visible = true, separator = false, popup = false;
        int parent = 0;        // table position of the parent; 0 the bar
        QMenu* ownMenu = nullptr;
        QAction* action = nullptr;  // the entry in its parent (the menu's own action for a menu)
        int hostNumber = -1;   // a command's number; -1 for a menu
    };

    // The current form's name (its states are saved under it before another form builds its menu).
    QString CurrentForm;
    QPointer<zq::ZqForm> EventsForm, UserForm;

    void SetCount(int16_t n);
    void setItemCount(int16_t n);
    int16_t ItemCount() const { return static_cast<int16_t>(items_.size()); }
    int16_t ItemTotal() const { return itemTotal_; }
    void setItemTotal(int16_t n) { itemTotal_ = n; }
    void TargetForm(QMainWindow* frame);
    bool ready() const { return ready_; }
    void Refresh();

    void AddMnu(int16_t parentIndex, int16_t index, const QString& caption, const QString& id, bool popup, bool visible,
                bool enabled, bool checked, bool separator, const QString& shortcut);
    void ClearMenu(bool redraw);
    void ClearOptions();
    void DelMnu(int16_t index);
    // First position whose id equals `id` exactly; 0 when none.
    int16_t GetLevel(const QString& id) const;
    // First created position carrying command number k; 0 when none.
    int16_t Level(int k) const;
    QString ZQMnuId(int k) const;
    void SetCaption(const QString& id, const QString& caption);
    void Check(const QString& id, bool checked);
    void Enable(const QString& id, bool enabled);
    void SaveStatus(const QString& formName);
    void LoadStatus(const QString& formName);

    const Item& item(int index) const { return items_[static_cast<size_t>(index - 1)]; }
    // Called with the command number of a clicked entry.
    void setCommandHandler(std::function<void(int)> h) { onCommand_ = std::move(h); }

private:
    Item& at(int16_t index) { return items_[static_cast<size_t>(index - 1)]; }
    bool userFormMaximized() const;
    QMenu* parentMenu(int parentIndex);

    std::vector<Item> items_;
    int16_t itemTotal_ = 0;
    int nextHost_ = 0;
    bool ready_ = false;
    QPointer<QMainWindow> frame_;
    std::function<void(int)> onCommand_;

    struct Saved {
        QString id, caption;
        bool enabled, checked, visible, separator;
    };
    struct SavedSet {
        QString name;
        std::vector<Saved> items;
    };
    std::vector<SavedSet> saved_;
};

class ZQToolBar {
public:
    void setTBar(QToolBar* bar);
    QToolBar* TBar() const { return bar_; }
    void setItemCount(int16_t n);
    int16_t ItemCount() const { return count_; }
    // Adds a button (or a separator). The bitmap is looked up with
    // FindToolbarPicture; a button whose picture is found nowhere is left out.
    void AddBtn(int16_t index, const QString& key, const QString& tip, const QString& bitmap, bool separator, bool popup,
                bool visible, bool enabled, bool checked, bool bitmapsLoaded);
    void ClearToolBar();
    void Refresh() {}
    void ChangeToolbar() {}
    // The key of each button in order (grips and separators included).
    QStringList keys() const;
    void setButtonHandler(std::function<void(const QString&)> h) { onButton_ = std::move(h); }

private:
    QPointer<QToolBar> bar_;
    int16_t count_ = 0;
    std::function<void(const QString&)> onButton_;
};
