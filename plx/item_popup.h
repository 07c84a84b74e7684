// Pop-up list models for panels: the host asks the count and each row's text through two plain
// callbacks that receive the model object as their data.
#pragma once

#include "plx/item.h"

namespace plx {

class PopUpCallback {
public:
    PopUpCallback() = default;
    PopUpCallback(const PopUpCallback&) = default;
    PopUpCallback& operator=(const PopUpCallback&) = default;

    virtual int popCount() = 0;
    // The text of one row; it stays valid until the host asks again.
    virtual const char* popName(int row) = 0;
    virtual ~PopUpCallback() = default;

    // The host's count and name callbacks; data is the model registered with the control.
    static int PopCount(void* data);
    static const char* PopName(void* data, int row);

    // The row the owner exchanges with the panel.
    int currentRow = 0;
};

// The items of one type, optionally after a first row "(none)"; the chosen item is the LWItem
// part (ID, type, name), which saves and loads with the owner.
class LWItemCallback : public PopUpCallback, public LWItem {
public:
    explicit LWItemCallback(int type, bool withNone = true) : LWItem(type), withNone_(withNone) {}
    LWItemCallback(const LWItemCallback&) = default;
    LWItemCallback& operator=(const LWItemCallback&) = default;
    using LWItem::operator=;
    ~LWItemCallback() override = default;

    int popCount() override;
    const char* popName(int row) override;

    bool withNone() const { return withNone_; }

    // The row of the chosen item: its position among the items of its type, after "(none)"
    // when there is one; "(none)" (0) for no item or one no longer in the list.
    int rowOfItem() const;
    // Chooses the item of a row: none for row 0 with "(none)", else the item at that place
    // (none past the end). Keeps the row.
    void chooseRow(int row);

private:
    bool withNone_;
};

} // namespace plx
