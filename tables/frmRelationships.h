#pragma once

#include "tables/RelationshipDiagram.h"

#include <QDialog>
#include <QIcon>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QTreeWidget;
class TDbDiagram;

namespace Ui {
class frmRelationships;
}

// An object the dialog's list offers, in list order.
struct TRelationshipListEntry
{
    QString name;
    QIcon icon;
};

// The relationship diagram behind "Modify..." of the master/detail panel: the objects of the
// list can be dragged into the diagram, a field dragged onto a field of another box draws a
// link from master to detail; OK hands the links back as relationships. The dialog writes
// nothing into the model.
class TfrmRelationships : public QDialog
{
    Q_OBJECT

public:
    TfrmRelationships(const std::vector<TRelationshipListEntry> &entries,
                      Tables::DiagramObjects objects, QWidget *parent = nullptr);
    ~TfrmRelationships() override;

    void SetCaption(const QString &name);
    int AddLink(std::unique_ptr<TRelationship> relationship);
    int AddTable(const QString &name, TItemType type);
    int FindTable(const QString &name, TItemType type) const;
    bool Execute();
    std::vector<std::unique_ptr<TRelationship>> GetRelationships() const;

    // Opens a help topic; the main window's help by default.
    std::function<void(const QString &topic)> OpenHelp;

    TDbDiagram *diagRelationships = nullptr;
    QTreeWidget *tvTables = nullptr;
    QAction *miDelete = nullptr;
    QAction *miClear = nullptr;
    QMenu *pmDiagram = nullptr;
    QTimer *Timer1 = nullptr;
    Tables::RelationshipDiagram &diagram() { return *m_diagram; }

    void diagRelationshipsChange();
    void diagRelationshipsChangeSelection();
    void diagRelationshipsDeleteItem(const QString &itemName);
    void diagRelationshipsContextPopup(const QPoint &globalPos);
    bool diagRelationshipsDragOver(QObject *source, const QPointF &point);
    void diagRelationshipsDragDrop(QObject *source, const QPointF &point);
    void miDeleteClick();
    void Timer1Timer();
    void miClearClick();
    void DialogBtnsClickHelp();

private:
    void FormCreate(const std::vector<TRelationshipListEntry> &entries);
    void updateButtons();
    QString draggedName() const;

    std::unique_ptr<Ui::frmRelationships> m_ui;
    std::unique_ptr<Tables::RelationshipDiagram> m_diagram;
    QString FTableName;
};
