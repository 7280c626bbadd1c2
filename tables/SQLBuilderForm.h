#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>

#include <memory>
#include <utility>

class QPlainTextEdit;
class QTreeWidget;

namespace Ui {
class SQLBuilderForm;
}

// The "Filter Editor": a fixed-font editor for an object's filter expression and the object's
// fields, which can be dragged into it, quoted for the database. Its placement is kept under
// "FilterEditorForm". The caller sets TableName, the fields and the text, runs it and reads
// Result() after OK.
class TSQLBuilderForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSQLBuilderForm(QWidget *parent = nullptr);
    ~TSQLBuilderForm() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    // The field tree: the object as its root (with its image, none when null) and its fields.
    void SetFields(const QIcon &rootIcon, const QStringList &fields, const QIcon &fieldIcon);
    // The database's identifier quotes; both empty for a database without quotes.
    void SetQuotes(const std::pair<QString, QString> &quotes) { m_quotes = quotes; }
    void SetText(const QString &text); // lines separated by CR LF or LF
    QString Result() const;            // trimmed, CR LF between lines

    QTreeWidget *fieldTree() const;
    QPlainTextEdit *editor() const;
    // Inserts the selected field at a character position as one undo step and puts the caret
    // behind it; nothing for the root or without a selection. A drop comes here.
    void dropSelectedField(int position);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::SQLBuilderForm> ui;
    QString m_tableName;
    std::pair<QString, QString> m_quotes;
    bool m_placed = false;
};
