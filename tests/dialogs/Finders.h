#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

// Finds the controls of a dialog by their ids and reads the entries of its lists.
namespace test {

// The control of class T the dialog names "box<id>"; null when it has none.
template <class T>
T* Box(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QStringLiteral("box%1").arg(id));
}
inline QLineEdit* Line(QWidget* dialog, int id) {
    return Box<QLineEdit>(dialog, id);
}
inline QComboBox* List(QWidget* dialog, int id) {
    return Box<QComboBox>(dialog, id);
}
inline QCheckBox* Tick(QWidget* dialog, int id) {
    return Box<QCheckBox>(dialog, id);
}

// The entries of a list in order.
inline QStringList Entries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}
inline QStringList Entries(const QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}
// The texts of a column of a tree's top-level lines in order.
inline QStringList Entries(const QTreeWidget* list, int column = 0) {
    QStringList entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        entries << list->topLevelItem(i)->text(column);
    return entries;
}

}  // namespace test
