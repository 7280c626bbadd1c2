#include "model/Project.h"
#include "model/Root.h"

namespace Model {

bool Root::ExportPhrases(const QString &path)
{
    return writePhraseFile(*m_project->language(), path).isEmpty();
}

// A file that cannot be read, or holds a phrase the model cannot place, changes nothing.
bool Root::ImportPhrases(const QString &path)
{
    std::vector<Language::Entry> entries;
    if (!readPhraseFile(path, &entries).isEmpty())
        return false;
    m_project->language()->merge(entries);
    return true;
}

} // namespace Model
