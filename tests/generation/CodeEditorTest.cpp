// The code editor widget's scheme table and line commands, and the code editor dialog's
// language, file and text editing and its global lists.
#include "generation/frmCodeEditor.h"

#include "ui/MessageService.h"
#include "platform/CodeEditor.h"
#include "platform/FindReplaceDialog.h"
#include "platform/SettingsStore.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CodeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::setProgramFile(folder.filePath(QStringLiteral("17.0.ini")));
    }
    void TearDown() override { MessageService::clearTest(); }

    // Closes the dialog that is about to run modally, with OK or Cancel, after an optional edit.
    static void answer(TfrmCodeEditor &dialog, bool ok, std::function<void()> edit = {})
    {
        QTimer::singleShot(0, &dialog, [&dialog, ok, edit] {
            if (edit)
                edit();
            ok ? dialog.accept() : dialog.reject();
        });
    }
    QString write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("style.css"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir folder;
};

// Catches a scheme whose colours stray from the one table (comments green, keywords navy and
// bold, values blue, tags purple, names violet, bad strings red).
TEST_F(CodeEditorTest, OneColourTable)
{
    const struct
    {
        const char *name;
        TCodeScheme scheme;
        int style;
        QColor colour;
        bool bold;
    } cases[] = {
        {"HTML comment", TCodeScheme::HTML, QsciLexerHTML::HTMLComment, QColor(0, 128, 0), false},
        {"PHP keyword", TCodeScheme::PHP, QsciLexerHTML::PHPKeyword, QColor(0, 0, 128), true},
        {"PHP string", TCodeScheme::PHP, QsciLexerHTML::PHPDoubleQuotedString, QColor(0, 0, 255),
         false},
        {"tag", TCodeScheme::HTML, QsciLexerHTML::Tag, QColor(128, 0, 128), false},
        {"entity", TCodeScheme::HTML, QsciLexerHTML::Entity, QColor(255, 69, 0), false},
        {"attribute", TCodeScheme::HTML, QsciLexerHTML::Attribute, QColor(88, 52, 133), false},
        {"CSS property", TCodeScheme::CSS, QsciLexerCSS::CSS1Property, QColor(88, 52, 133), false},
        {"unclosed JavaScript", TCodeScheme::HTML, QsciLexerHTML::JavaScriptUnclosedString,
         QColor(255, 0, 0), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = codeStyleColour(c.scheme, c.style);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->colour, c.colour);
        EXPECT_EQ(entry->bold, c.bold);
    }
    EXPECT_FALSE(codeStyleColour(TCodeScheme::HTML, QsciLexerHTML::Default).has_value());
}

// Catches PHP shown through the page lexer's HTML start (which would colour PHP as text).
TEST_F(CodeEditorTest, PhpSchemeStartsInsidePhp)
{
    TCodeEditor editor;
    editor.setScheme(TCodeScheme::PHP);
    ASSERT_NE(editor.lexer(), nullptr);
    EXPECT_STREQ(editor.lexer()->lexer(), "phpscript");
    editor.setScheme(TCodeScheme::CSS);
    EXPECT_STREQ(editor.lexer()->lexer(), "css");
}

TEST_F(CodeEditorTest, LanguageSetsCaptionAndScheme)
{
    const struct
    {
        TpsLanguage language;
        const char *caption;
        TCodeScheme scheme;
    } cases[] = {{psCSS, "CSS", TCodeScheme::CSS},
                 {psJavaScript, "Client-side Events (JavaScript)", TCodeScheme::JavaScript},
                 {psPHP, "HTML", TCodeScheme::HTML},
                 {psVBScript, "HTML", TCodeScheme::HTML},
                 {psHTML, "HTML", TCodeScheme::HTML}};
    TfrmCodeEditor dialog;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        dialog.SetLanguage(c.language);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.smEditor->scheme(), c.scheme);
        EXPECT_EQ(dialog.Language(), c.language);
    }
    EXPECT_FALSE(dialog.btnOK->isDefault());
    EXPECT_FALSE(dialog.btnOK->autoDefault());
}

// Catches a blank name that opens the dialog, a missing file that is created, and a save that
// turns a CR LF file's line breaks into LF.
TEST_F(CodeEditorTest, EditFile)
{
    {
        TfrmCodeEditor dialog;
        EXPECT_FALSE(dialog.EditFile(QStringLiteral("   ")));
        EXPECT_TRUE(MessageService::shownTexts().isEmpty());
        EXPECT_FALSE(dialog.EditFile(folder.filePath(QStringLiteral("missing.css"))));
        EXPECT_EQ(MessageService::shownTexts(),
                  QStringList{QStringLiteral("File does not exist.")});
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing.css"))));
    }
    const QString path = write("a {\r\n  color: red;\r\n}\r\n");
    TfrmCodeEditor dialog;
    answer(dialog, true, [&dialog] {
        dialog.smEditor->setCursorPosition(1, 0);
        dialog.smEditor->insert(QStringLiteral("  margin: 0;\n"));
    });
    EXPECT_TRUE(dialog.EditFile(path));
    EXPECT_EQ(read(path), QByteArray("a {\r\n  margin: 0;\r\n  color: red;\r\n}\r\n"));
    // Cancel writes nothing.
    TfrmCodeEditor second;
    answer(second, false, [&second] { second.smEditor->setText(QStringLiteral("gone")); });
    EXPECT_FALSE(second.EditFile(path));
    EXPECT_EQ(read(path), QByteArray("a {\r\n  margin: 0;\r\n  color: red;\r\n}\r\n"));
}

TEST_F(CodeEditorTest, EditString)
{
    TfrmCodeEditor dialog;
    QString text = QStringLiteral("alert(1);\r\n");
    answer(dialog, true);
    EXPECT_TRUE(dialog.EditString(text));
    EXPECT_EQ(text, QStringLiteral("alert(1);\r\n")) << "OK without a change keeps the text";
    EXPECT_FALSE(dialog.Modified());
    answer(dialog, true, [&dialog] { dialog.smEditor->setText(QStringLiteral("changed")); });
    EXPECT_TRUE(dialog.EditString(text));
    EXPECT_EQ(text, QStringLiteral("changed"));
}

// Catches a move past the first or last line, and "|" lists that lose or gain entries.
TEST_F(CodeEditorTest, GlobalListLines)
{
    TCodeEditor editor;
    editor.loadText(QStringLiteral("a.js\nb.js\nc.js"));
    editor.setCursorPosition(0, 0);
    editor.moveCaretLine(-1);
    EXPECT_EQ(editor.text(), QStringLiteral("a.js\nb.js\nc.js"));
    editor.moveCaretLine(1);
    EXPECT_EQ(editor.text(), QStringLiteral("b.js\na.js\nc.js"));
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    editor.setCursorPosition(2, 0);
    editor.moveCaretLine(1);
    EXPECT_EQ(editor.text(), QStringLiteral("b.js\na.js\nc.js"));
    editor.setCursorPosition(1, 0);
    editor.deleteCaretLine();
    EXPECT_EQ(editor.text(), QStringLiteral("b.js\nc.js"));

    EXPECT_EQ(TfrmCodeEditor::listAsLines(QStringLiteral("a.js|b.js")),
              QStringLiteral("a.js\nb.js"));
    EXPECT_EQ(TfrmCodeEditor::linesAsList(QStringLiteral("a.js\r\nb.js")),
              QStringLiteral("a.js|b.js"));
    EXPECT_EQ(TfrmCodeEditor::listAsLines(QString()), QString());
}

// Catches "Find next" acting before any find, a replace that skips the selected match, and a
// replace-all that loops on a replacement holding the searched text.
TEST_F(CodeEditorTest, FindAndReplace)
{
    TCodeEditor editor;
    editor.loadText(QStringLiteral("cat Cat cat"));
    TFindReplaceDialog dialog(&editor);
    EXPECT_FALSE(dialog.repeat());
    dialog.edFind->setText(QStringLiteral("cat"));
    dialog.chkCase->setChecked(true);
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(editor.selectedText(), QStringLiteral("cat"));
    ASSERT_TRUE(dialog.repeat());
    int from = 0, index = 0, to = 0, end = 0;
    editor.getSelection(&from, &index, &to, &end);
    EXPECT_EQ(index, 8) << "the next match with case";
    dialog.edReplace->setText(QStringLiteral("dog"));
    EXPECT_TRUE(dialog.replaceNext());
    EXPECT_EQ(editor.text(), QStringLiteral("cat Cat dog"));
    dialog.edReplace->setText(QStringLiteral("cats"));
    dialog.chkCase->setChecked(false);
    EXPECT_EQ(dialog.replaceAll(), 2);
    EXPECT_EQ(editor.text(), QStringLiteral("cats cats dog"));
}

} // namespace
