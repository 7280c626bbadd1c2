// Generates a web application the way a user does: a project opened from its file or connected
// to a database, the objects chosen, and the Generate All command of the main window (the model
// writes the generation script, the staged generator runs on it, the style build writes css/).
// The end-to-end scripts and the list-page benchmark call it; it runs on the offscreen platform.
//
//   varnisto_e2e_site --base <staged base folder> --out <site folder>
//       (--project <file.qrx> | --sqlite <file.db> | --postgres <schema> | --mariadb)
//       [--only <name,name,...>] [--theme <name>] [--set <object>[.<field>].<key>=<value>]...
//       [--languages <file,file,...>:<default file>]
//       [--script <file>] [--relate <master>.<field>:<detail>.<field>:<flags>]...
//       [--setting <name>=<value>]... [--extension <name>=<descriptor file>]...
//       [--tag <object>.<field>.<EditTemplate|ViewTemplate>=<html file>]...
//
// --only generates the named objects with every page, a record's delete asked in the list's
// modal, and no other; --set changes one option of an object or a field by its name; --script
// writes the model's generation script to the file and generates nothing. Server connections come
// from the VARNISTO_PG_* and VARNISTO_MARIADB_* variables. Exits 0 after a clean run, else prints
// what went wrong.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "generation/ProgressForm.h"
#include "model/GenerationScript.h"
#include "platform/SettingsStore.h"
#include "tests/e2e/SharedStyleCache.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

struct TOptions
{
    QString base;
    QString out;
    QString project;
    QString sqlite;
    QString postgres;
    bool mariadb = false;
    QStringList only;
    QString theme;
    QString languages;
    QStringList sets;
    QStringList relates;
    QString script;
    QStringList settings;   // project settings by name
    QStringList extensions; // enabled, with their descriptor's file name
    QStringList tags;       // fields' tag templates, from files
};

int fail(const QString &why)
{
    std::fprintf(stderr, "varnisto_e2e_site: %s\n", qPrintable(why));
    return 1;
}

std::optional<TOptions> parse(const QStringList &args)
{
    TOptions options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &name = args[i];
        const QString &value = args[i + 1];
        if (name == QLatin1String("--base"))
            options.base = value;
        else if (name == QLatin1String("--out"))
            options.out = value;
        else if (name == QLatin1String("--project"))
            options.project = value;
        else if (name == QLatin1String("--sqlite"))
            options.sqlite = value;
        else if (name == QLatin1String("--postgres"))
            options.postgres = value;
        else if (name == QLatin1String("--mariadb"))
            options.mariadb = value == QLatin1String("yes");
        else if (name == QLatin1String("--only"))
            options.only = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (name == QLatin1String("--theme"))
            options.theme = value;
        else if (name == QLatin1String("--languages"))
            options.languages = value;
        else if (name == QLatin1String("--set"))
            options.sets << value;
        else if (name == QLatin1String("--relate"))
            options.relates << value;
        else if (name == QLatin1String("--script"))
            options.script = value;
        else if (name == QLatin1String("--setting"))
            options.settings << value;
        else if (name == QLatin1String("--extension"))
            options.extensions << value;
        else if (name == QLatin1String("--tag"))
            options.tags << value;
        else
            return std::nullopt;
    }
    if (args.size() % 2 == 0 || options.base.isEmpty() || options.out.isEmpty())
        return std::nullopt;
    const int sources = int(!options.project.isEmpty()) + int(!options.sqlite.isEmpty()) +
                        int(!options.postgres.isEmpty()) + int(options.mariadb);
    if (sources != 1)
        return std::nullopt;
    return options;
}

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

KTVConnectValues connection(const TOptions &options)
{
    KTVConnectValues values;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    if (!options.sqlite.isEmpty()) {
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = QFileInfo(options.sqlite).absoluteFilePath();
        values.dbName = QFileInfo(options.sqlite).completeBaseName();
        return values;
    }
    const bool postgres = !options.postgres.isEmpty();
    const char *prefix = postgres ? "VARNISTO_PG_" : "VARNISTO_MARIADB_";
    const auto part = [prefix](const char *name) {
        return env((QByteArray(prefix) + name).constData());
    };
    values.dbType = postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
    values.dbHost = part("HOST");
    values.dbPort = part("PORT");
    values.dbUID = part("USER");
    values.dbPWD = part("PASSWORD");
    values.dbName = part("DATABASE");
    values.dbSchema = options.postgres;
    return values;
}

// One --relate: "<master>.<field>:<detail>.<field>:<flags>" sets the relationship of the two
// objects to that one pair, with integrity (i), cascade delete (d) and cascade update (u) as the
// flags name them; an existing relationship of the two is replaced.
QString applyRelate(KTVProject &project, const QString &relate)
{
    const QStringList parts = relate.split(QLatin1Char(':'));
    const QStringList master = parts.value(0).split(QLatin1Char('.'));
    const QStringList detail = parts.value(1).split(QLatin1Char('.'));
    if (parts.size() != 3 || master.size() != 2 || detail.size() != 2)
        return QStringLiteral("--relate wants <master>.<field>:<detail>.<field>:<flags>: ") +
               relate;
    project.DeleteRelationship(master[0], detail[0]);
    if (!project.AddRelationship(master[0], detail[0]))
        return QStringLiteral("--relate: no relationship of ") + relate;
    const KTVRelationshipPtr relationship = project.RelationshipByTables(master[0], detail[0]);
    relationship->AddFieldPair(master[1], detail[1]);
    relationship->SetIntegrity(parts[2].contains(QLatin1Char('i')));
    relationship->SetCascadeDelete(parts[2].contains(QLatin1Char('d')));
    relationship->SetCascadeUpdate(parts[2].contains(QLatin1Char('u')));
    return {};
}

// One --set: "<object>.<key>=<value>" or "<object>.<field>.<key>=<value>"; the object and field
// names may hold dots only when they are quoted out by the last two dots.
QString applySet(KTVDatabase &database, const QString &set)
{
    const qsizetype equals = set.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QStringLiteral("no '=' in --set ") + set;
    const QString path = set.left(equals);
    const QString value = set.mid(equals + 1);
    const qsizetype keyDot = path.lastIndexOf(QLatin1Char('.'));
    if (keyDot < 0)
        return QStringLiteral("no key in --set ") + set;
    const QString key = path.mid(keyDot + 1);
    QString objectName = path.left(keyDot);
    QString fieldName;
    KTVTablePtr object;
    const auto findObject = [&database](const QString &name) -> KTVTablePtr {
        for (int i = 1; i <= database.ObjectCount(); ++i) {
            if (database.ObjectByIndex(i)->TblName() == name)
                return database.ObjectByIndex(i);
        }
        return nullptr;
    };
    object = findObject(objectName);
    if (!object) {
        const qsizetype fieldDot = objectName.lastIndexOf(QLatin1Char('.'));
        if (fieldDot < 0)
            return QStringLiteral("no object in --set ") + set;
        fieldName = objectName.mid(fieldDot + 1);
        objectName = objectName.left(fieldDot);
        object = findObject(objectName);
        if (!object)
            return QStringLiteral("no object ") + objectName;
    }
    QVariant typed = value;
    if (value == QLatin1String("true") || value == QLatin1String("false"))
        typed = value == QLatin1String("true");
    try {
        if (fieldName.isEmpty()) {
            object->SetProperty(key, typed);
            return {};
        }
        const KTVFieldsPtr fields = object->Fields();
        for (int i = 1; i <= fields->Count(); ++i) {
            if (fields->Item(i)->Name() == fieldName) {
                fields->Item(i)->SetProperty(key, typed);
                return {};
            }
        }
    } catch (const std::exception &e) {
        return QStringLiteral("--set %1: %2").arg(set, QString::fromUtf8(e.what()));
    }
    return QStringLiteral("no field ") + fieldName + QStringLiteral(" in ") + objectName;
}

// Every page and list option of the objects named, none of the others: each field sortable,
// each text field in the quick search.
void chooseObjects(KTVDatabase &database, const QStringList &only)
{
    static const QList<int> textTypes{129, 130, 200, 201, 202, 203};
    for (int i = 1; i <= database.ObjectCount(); ++i) {
        const KTVTablePtr object = database.ObjectByIndex(i);
        const bool chosen = only.contains(object->TblName());
        object->SetTblGen(chosen);
        if (!chosen)
            continue;
        const bool keyed = object->TblType() != QLatin1String("VIEW");
        for (const char *page : {"TblView", "TblAdd", "TblCopy", "TblEdit", "TblDelete"})
            object->SetProperty(QLatin1String(page), keyed || QLatin1String(page) == "TblView");
        object->SetProperty(QStringLiteral("TblBasicSearch"), true);
        const KTVFieldsPtr fields = object->Fields();
        for (int f = 1; f <= fields->Count(); ++f) {
            fields->Item(f)->SetSortable(true);
            fields->Item(f)->SetQuickSearch(textTypes.contains(fields->Item(f)->AdoType()));
        }
    }
}

int run(const TOptions &options)
{
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), options.base);
    // No box waits for a click no one gives (an unstaged base folder at start, a missing
    // template): each is recorded and closed, and the run fails with its text.
    MessageService::setTestMode(true);
    MessageService::clearTest();
    auto form = std::make_unique<TMainForm>();
    if (!MessageService::shownTexts().isEmpty())
        return fail(QStringLiteral("the window's start showed messages:\n") +
                    MessageService::shownTexts().join(QLatin1Char('\n')));
    KTV &root = *form->ROOT();
    if (!options.project.isEmpty()) {
        if (!root.OpenProject(QFileInfo(options.project).absoluteFilePath(), false))
            return fail(root.Project()->LastError());
        form->SetProjectFile(QFileInfo(options.project).absoluteFilePath());
    } else {
        root.NewProject(QStringLiteral("e2e"));
        form->SetProjectName(QStringLiteral("e2e"));
        root.Connect(connection(options));
        if (!root.Project()->LastError().isEmpty())
            return fail(root.Project()->LastError());
    }
    // The window works on the project it was given, as after the user opened it.
    form->SetPROJECT(root.Project());
    const KTVDatabasePtr database = root.Project()->Database();
    if (!database)
        return fail(QStringLiteral("the project has no database"));
    if (!options.only.isEmpty()) {
        chooseObjects(*database, options.only);
        root.Project()->SetInlineDelete(true);
    }
    for (const QString &set : options.sets) {
        const QString problem = applySet(*database, set);
        if (!problem.isEmpty())
            return fail(problem);
    }
    for (const QString &relate : options.relates) {
        const QString problem = applyRelate(*root.Project(), relate);
        if (!problem.isEmpty())
            return fail(problem);
    }
    for (const QString &setting : options.settings)
        root.SetSetting(setting.section(QLatin1Char('='), 0, 0),
                        setting.section(QLatin1Char('='), 1));
    for (const QString &extension : options.extensions) {
        const QString name = extension.section(QLatin1Char('='), 0, 0);
        root.AddExtension(name, QString(), extension.section(QLatin1Char('='), 1));
        root.Project()->Extensions()->Item(name)->SetEnabled(true);
    }
    for (const QString &tag : options.tags) {
        const QStringList key = tag.section(QLatin1Char('='), 0, 0).split(QLatin1Char('.'));
        QFile html(tag.section(QLatin1Char('='), 1));
        if (key.size() != 3 || !html.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("--tag wants <object>.<field>.<kind>=<file>: ") + tag);
        root.SetTagTemplateSetting({QStringLiteral("Template"), QStringLiteral("Field"), key[2],
                                    QStringLiteral("0"), key[0], key[1]},
                                   QString::fromUtf8(html.readAll()));
    }
    if (!options.theme.isEmpty())
        root.Project()->SetTheme(options.theme);
    if (!options.languages.isEmpty()) {
        // "<file>,<file>...:<default file>": the project's languages with MultiLanguage on.
        root.Project()->SetMultiLanguage(true);
        root.Project()->SetLanguages(options.languages.section(QLatin1Char(':'), 0, 0));
        root.Project()->SetDefaultLanguage(options.languages.section(QLatin1Char(':'), 1));
    }

    form->TabGenerateShow();
    form->TemplateFileOpenEdit->setText(
        QDir(options.base).filePath(QStringLiteral("tpl20210.zip")));
    form->BrowEditDestFolder->setText(QFileInfo(options.out).absoluteFilePath());
    // The node on the PATH runs the generator and the style tools, as a configured node folder.
    form->SetNodeFolder(
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).absolutePath());
    // No browser opens after the run.
    form->chkbxBrowse->setChecked(false);
    if (!options.script.isEmpty()) {
        root.Project()->SetTemplateFile(form->TemplateFileOpenEdit->text());
        root.Project()->SetProjectFolder(form->BrowEditDestFolder->text() + QLatin1Char('/'));
        const QString written = root.CreateGenerationScript();
        if (written.isEmpty())
            return fail(root.Project()->LastError());
        QFile::remove(options.script);
        if (!QFile::copy(written, options.script))
            return fail(QStringLiteral("cannot write ") + options.script);
        Model::removeGenerationScript(written);
        return 0;
    }
    // The console closes after a clean run: its text is copied while the run goes on, for the
    // caller to read (the style build's lines, the generator's warnings).
    QString consoleText;
    QTimer copyConsole;
    QObject::connect(&copyConsole, &QTimer::timeout, [&form, &consoleText] {
        if (const auto *memo = form->ProgressForm ? form->ProgressForm->findChild<QTextEdit *>(
                                                        QStringLiteral("Memo1"))
                                                  : nullptr)
            consoleText = memo->toPlainText();
    });
    copyConsole.start(10);
    form->dxBarBtnGenerateAllClick();
    copyConsole.stop();
    std::printf("%s\n", qPrintable(consoleText));
    const QStringList shown = MessageService::shownTexts();
    if (form->ProgressForm) {
        const auto *memo = form->ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"));
        return fail(QStringLiteral("the run ended with errors:\n") +
                    (memo ? memo->toPlainText() : QString()) + shown.join(QLatin1Char('\n')));
    }
    if (!shown.isEmpty())
        return fail(QStringLiteral("the run showed messages:\n") + shown.join(QLatin1Char('\n')));
    std::printf("generated %s\n", qPrintable(options.out));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A home of its own: nothing of the user's settings reaches the run, nothing of it stays.
    QTemporaryDir home;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    TSettingsStore::setProgramFile(home.path() + QStringLiteral("/config/Varnisto/17.0.ini"));
    const auto options = parse(application.arguments());
    if (!options)
        return fail(
            QStringLiteral("usage: varnisto_e2e_site --base <folder> --out <folder> "
                           "(--project <qrx> | --sqlite <db> | --postgres <schema> | "
                           "--mariadb yes) [--only <names>] [--theme <name>] "
                           "[--set <object>[.<field>].<key>=<value>]... [--script <file>]"));
    shareStyleCache(options->base);
    return run(*options);
}
