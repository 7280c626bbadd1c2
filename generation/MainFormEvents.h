#pragma once

#include "app/MainFormPart.h"
#include "generation/EventsCatalogue.h"

#include <memory>
#include <unordered_map>

class QPoint;
class TCodeEditor;
class TFindReplaceDialog;
class TfrmCodeRepository;

// TMainForm's share for the Code tab: the events tree built from the catalogue, the event
// editor smEvent, its toolbar and context menu, and the code repository window.
class TMainFormEvents : public TMainFormPart<TMainFormEvents>
{
public:
    // The find and replace dialog the events editor shares with the Styles tab's views.
    TFindReplaceDialog *sharedFindDialog();
    // The tree, the editor and its menu are made when the Code tab is first shown or one of
    // them is first asked for; the catalogue is read at start-up all the same.
    QTreeWidget *tvEvents();
    TCodeEditor *smEvent();
    QMenu *CodePopupMenu();

    // Reads the catalogue, and fills the tree with it once the tree is made.
    void LoadEventsTree();
    void FilterEventsTree();
    // After FilterEventsTree: the selection moves down through nodes with exactly one child,
    // and that node's code is shown.
    void DescendEventsTree();
    void tvEventsChange(QTreeWidgetItem *node);
    bool tvEventsChanging() const { return !EventBusy(); }
    void ShowEventCode(Generation::TCustomScript &event);
    void StoreEventCode(QObject *sender);
    void Timer3Timer();
    void docEventDocChanged();
    void smEventExit();
    void smEventFillCompletionList();
    void smEventMouseUp(const QPoint &position);
    // Undo and Redo follow what the editor can do.
    void smEventStatusChanged();

    void dxBarBtnUndoClick();
    void dxBarBtnRedoClick();
    void dxBarBtnCopyClick();
    void dxBarBtnCutClick();
    void dxBarBtnPasteClick();
    void dxBarBtnFindClick();
    void dxBarBtnReplaceClick();
    void dxBarBtnFindNextClick();
    void dxBarBtnWordWrapClick();
    void dxBarBtnClearClick();
    void dxBarBtnCodeRepositoryClick();
    void dxBarBtnRepeatClick();

    QString GetEventLang() const;
    QString GetEventType() const;
    void AddGlobalCode(const QString &code);
    // The busy flag is set and the Code tab is visible: the object tree keeps its selection.
    bool EventsEditorBusy() const;
    // The busy flag: the tag of smEvent, 1 while code is stored or cleared.
    bool EventBusy() const;
    int EventsTreeTag() const { return m_eventsTreeTag; }
    Generation::TCustomScript *SelectedEvent() const;
    Generation::TCustomScript *EventOf(const QTreeWidgetItem *node) const;
    const Generation::EventsCatalogue &EventsCatalogueData() const { return m_eventsCatalogue; }
    // Recomputes which leaves are bold: those whose event carries code of its own.
    void RefreshEventMarks();
    // The code repository's insertion: at the caret, one undoable step.
    void InsertIntoEventEditor(const QString &text);
    TfrmCodeRepository *CodeRepository() const { return m_codeRepository; }

protected:
    TMainFormEvents();
    ~TMainFormEvents();

private:
    void placeEditorBar();
    void ensureEventsPage();
    void buildEventsPage();
    void fillEventsTree();
    void connectEventCommands();
    void connectEditorAndTree();
    QTreeWidgetItem *addLeaf(QTreeWidgetItem *parent, const Generation::CatalogueSide &side,
                             const Generation::CatalogueGroup &group,
                             const Generation::CatalogueScripts &scripts, const QString &name);
    void addScripts(QTreeWidgetItem *groupNode, const Generation::CatalogueSide &side,
                    const Generation::CatalogueGroup &group,
                    const Generation::CatalogueScripts &scripts);
    void removeChildren(QTreeWidgetItem *node);
    void setEditorEnabled(bool enabled);
    void setEditorCommandsEnabled(bool enabled);
    void setEventBusy(bool busy);
    QString currentObjectName() const;
    QString wordLeftOfCaret() const;

    QTreeWidget *m_tvEvents = nullptr;
    TCodeEditor *m_smEvent = nullptr;
    QMenu *m_codePopupMenu = nullptr;
    // The Code tab's pane for the editor, made with the "Editor" bar at start-up.
    QWidget *m_editorPane = nullptr;
    Generation::EventsCatalogue m_eventsCatalogue;
    std::unordered_map<const QTreeWidgetItem *, std::unique_ptr<Generation::TCustomScript>>
        m_eventScripts;
    int m_eventsTreeTag = 0;
    TFindReplaceDialog *m_findDialog = nullptr;
    TfrmCodeRepository *m_codeRepository = nullptr;
    QStringList m_completionWords;
};
