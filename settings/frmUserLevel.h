#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLineEdit;

// The "User Level" dialog: one level's name and default rights. Start-up creates it once and
// the main window holds it, so UserLevels keeps what the last caller put there. The dialog
// shows no Import box; Execute gives only the bits of the seven boxes.
class TfrmUserLevel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserLevel(QWidget *parent = nullptr);

    // True on OK, with the name as typed and the OR of the ticked boxes' bits.
    bool Execute(QString &ADesc, int &APermit, bool CheckExist);
    // The names a new name must not repeat.
    QStringList UserLevels;

    // Execute's two halves, for callers that run the dialog themselves.
    void load(const QString &desc, int permit, bool checkExist);
    QString desc() const;
    int permit() const;
    // Why OK is refused; nothing when it is accepted.
    std::optional<QString> closeProblem() const;

    QLineEdit *edName = nullptr;
    QList<QCheckBox *> boxes; // tags are their bits

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_checkExist = false;
};
