#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class frmMultiPage;
}
class QDialogButtonBox;
class QTreeWidget;

// "Multi-Page": one row per page of a multi-page form, its number and an editable caption.
// The caller fills the captions before Execute and reads them after it.
class TfrmMultiPage : public QDialog
{
    Q_OBJECT

public:
    enum Column { colPage, colCaption };

    explicit TfrmMultiPage(QWidget *parent = nullptr);
    ~TfrmMultiPage() override;

    // True when the dialog was closed with OK.
    bool Execute();
    // One row per caption, numbered from 1.
    void setCaptions(const QStringList &captions);
    // The "Caption" of every row in row order.
    QStringList captions() const;

    QTreeWidget *tlCaption = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;

private:
    std::unique_ptr<Ui::frmMultiPage> ui;
};
