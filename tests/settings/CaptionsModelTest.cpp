// The phrases of all languages in the project object model: addresses, the project file, renames,
// and the phrase exchange file.
#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVLanguage.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts from a fresh root holding a small project whose tables are called table1 and
// table2, with fields such as table1_f1. Phrases are reached through language(), and files go to a
// temporary folder.
class CaptionsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // static_pointer_cast checks nothing at run time, so the object Create() returns must
        // really be a Model::Root.
        root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        Model::ProjectBuilder builder(QStringLiteral("captions"));
        builder.addTables(2, 2);
        builder.project()->database()->SetDbType(QStringLiteral("SQLITE"));
        root->adoptProject(builder.build());
    }
    // Looked up through the root on each call, so after OpenProject it reaches the project the
    // root holds then. A pointer kept from before the reopening would not follow.
    KTVLanguagePtr language() const { return root->Project()->Language(); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // Declared before root and so destroyed after it: the saved files outlive the model that wrote
    // them.
    QTemporaryDir folder;
    std::shared_ptr<Model::Root> root;
};

// Catches addresses that collide across scopes or languages, and the empty text not removing.
TEST_F(CaptionsModelTest, PhrasesKeepTheirAddressesApart)
{
    KTVLanguage &lang = *language();
    lang.SetTablePhrase("de-DE", "table1", "TblCaption", "Tabelle");
    lang.SetFieldPhrase("de-DE", "table1", "table1_f1", "FldCaption", "Feld");
    lang.SetChartPhrase("de-DE", "table1", "table1_f1", "ChartCaption", "Diagramm");
    lang.SetSitePhrase("de-DE", "BodyTitle", "Seite");
    lang.SetMenuPhrase("de-DE", 7, "MenuText", "Menü");
    EXPECT_EQ(lang.TablePhrase("de-DE", "table1", "TblCaption"), "Tabelle");
    EXPECT_EQ(lang.TablePhrase("en-US", "table1", "TblCaption"), "");
    EXPECT_EQ(lang.FieldPhrase("de-DE", "table1", "table1_f1", "FldCaption"), "Feld");
    EXPECT_EQ(lang.ChartPhrase("de-DE", "table1", "table1_f1", "ChartCaption"), "Diagramm");
    // The chart phrase was stored with the same language, table, field and property name, so only
    // the scope keeps it out of this lookup.
    EXPECT_EQ(lang.FieldPhrase("de-DE", "table1", "table1_f1", "ChartCaption"), "");
    EXPECT_EQ(lang.MenuPhrase("de-DE", 7, "MenuText"), QString::fromUtf8("Menü"));
    EXPECT_TRUE(lang.HasChartPhrases("ChartCaption"));
    EXPECT_FALSE(lang.HasFieldPhrases("ChartCaption"));
    // BodyTitle had a German phrase only. Storing the empty text has to remove that entry, not
    // keep an empty one, for HasSitePhrases to turn false.
    lang.SetSitePhrase("de-DE", "BodyTitle", "");
    EXPECT_FALSE(lang.HasSitePhrases("BodyTitle"));
    lang.ResetTablePhrases("TblCaption");
    EXPECT_FALSE(lang.HasTablePhrases("TblCaption"));
    EXPECT_TRUE(lang.HasFieldPhrases("FldCaption"));
}

// Catches a store of the text already held marking the project modified.
TEST_F(CaptionsModelTest, StoringTheSameTextIsNoChange)
{
    language()->SetFieldPhrase("de-DE", "table1", "table1_f1", "FldCaption", "Feld");
    EXPECT_TRUE(root->Modified());
    // Saving clears the modified flag raised by the first store. Without it the last check could
    // not tell the second store from the first.
    ASSERT_TRUE(root->SaveProject(path("a.qrx"))) << root->Project()->LastError().toStdString();
    language()->SetFieldPhrase("de-DE", "table1", "table1_f1", "FldCaption", "Feld");
    // A reset that finds nothing to remove must count as no change too.
    language()->ResetChartPhrases("ChartCaption");
    EXPECT_FALSE(root->Modified());
}

// Catches phrases lost by the project file (line breaks included) and a renamed object leaving
// its phrases under the old name.
TEST_F(CaptionsModelTest, RenamedTableKeepsItsPhrasesThroughSaveAndReopen)
{
    // Line breaks, markup characters and both kinds of quote are what a text format most easily
    // alters, so the text is compared exactly after reopening.
    const QString twoLines = QStringLiteral("Zeile 1\r\nZeile 2 <&\"'>");
    language()->SetTablePhrase("de-DE", "table1", "TblCaption", "Kunden");
    language()->SetFieldPhrase("de-DE", "table1", "table1_f2", "FldCaption", twoLines);
    language()->SetSitePhrase("de-DE", "FooterText", "Fuß");
    // Only the table part of the address changes: the field phrase moves to customers but is still
    // found under table1_f2.
    ASSERT_TRUE(root->Project()->Database()->Tables()->Rename("table1", "customers"));
    ASSERT_TRUE(root->SaveProject(path("p.qrx"))) << root->Project()->LastError().toStdString();
    ASSERT_TRUE(root->OpenProject(path("p.qrx"), false))
        << root->Project()->LastError().toStdString();
    const KTVLanguagePtr lang = language();
    EXPECT_EQ(lang->TablePhrase("de-DE", "customers", "TblCaption"), "Kunden");
    EXPECT_EQ(lang->TablePhrase("de-DE", "table1", "TblCaption"), "");
    EXPECT_EQ(lang->FieldPhrase("de-DE", "customers", "table1_f2", "FldCaption"), twoLines);
    EXPECT_EQ(lang->SitePhrase("de-DE", "FooterText"), QString::fromUtf8("Fuß"));
    // Filling in the phrases while loading must not mark the project modified.
    EXPECT_FALSE(root->Modified());
}

// Catches an object's phrases outliving the object.
TEST_F(CaptionsModelTest, DeletedTableTakesItsPhrases)
{
    language()->SetTablePhrase("de-DE", "table2", "TblCaption", "Weg");
    // Only table2 has a TblCaption phrase, so the property has none left once the deletion takes
    // it along.
    ASSERT_TRUE(root->Project()->Database()->Tables()->Delete("table2"));
    EXPECT_FALSE(language()->HasTablePhrases("TblCaption"));
}

// Catches an export that an import does not read back whole, and a damaged file that changes
// phrases before it fails.
TEST_F(CaptionsModelTest, ExportThenImportRoundTrips)
{
    language()->SetTablePhrase("de-DE", "table1", "TblCaption", "Kunden");
    language()->SetFieldPhrase("fr-FR", "table1", "table1_f2", "FldTagCaption1", "Oui, \"non\"");
    language()->SetMenuPhrase("de-DE", 3, "MenuText", "Start\nseite");
    ASSERT_TRUE(root->ExportPhrases(path("phrases.xml")));

    // A second root with its own project, so the phrases found in it below can only have come from
    // the file.
    auto other = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    Model::ProjectBuilder builder;
    builder.addTables(1, 1);
    other->adoptProject(builder.build());
    // This phrase is not in the exported file. That it survives shows the import adds to the
    // phrases already held and does not replace them all.
    other->Project()->Language()->SetSitePhrase("de-DE", "BodyTitle", "Bleibt");
    ASSERT_TRUE(other->ImportPhrases(path("phrases.xml")));
    const KTVLanguagePtr lang = other->Project()->Language();
    EXPECT_EQ(lang->TablePhrase("de-DE", "table1", "TblCaption"), "Kunden");
    EXPECT_EQ(lang->FieldPhrase("fr-FR", "table1", "table1_f2", "FldTagCaption1"), "Oui, \"non\"");
    EXPECT_EQ(lang->MenuPhrase("de-DE", 3, "MenuText"), "Start\nseite");
    EXPECT_EQ(lang->SitePhrase("de-DE", "BodyTitle"), "Bleibt");
    EXPECT_TRUE(other->Modified());

    QFile damaged(path("damaged.xml"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The first phrase is valid and would turn "Kunden" into "Neu"; the second has an unknown
    // scope, and the root element is never closed. An import that applied phrases while reading
    // would leave "Neu" behind.
    damaged.write("<VarnistoPhrases FormatVersion=\"1\"><Phrase Scope=\"Table\" LangId=\"de-DE\" "
                  "Table=\"table1\" Tag=\"TblCaption\" Text=\"Neu\"/><Phrase Scope=\"Nowhere\"/>");
    // Closing flushes the buffered bytes, so the import sees the full text.
    damaged.close();
    EXPECT_FALSE(other->ImportPhrases(path("damaged.xml")));
    EXPECT_FALSE(other->ImportPhrases(path("missing.xml")));
    EXPECT_EQ(lang->TablePhrase("de-DE", "table1", "TblCaption"), "Kunden");
}

} // namespace
