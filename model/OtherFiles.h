#pragma once

#include "model/KTVOtherFiles.h"

#include <vector>

namespace Model {

// One object page or other file of the generated application. Its flags follow the Generate
// dialog's selections; they are rebuilt from them by UpdateOutputPages, so setting them records
// no change of the project.
class OtherFile : public KTVOtherFile
{
public:
    struct Values
    {
        QString id;
        QString fileName;
        QString fullPath;
        QString remark;
        QString builder; // "style": written by the program's style build, not by the generator
        bool output = true;
        bool hasNoHeaderFooter = false;
        bool noHeaderFooter = false;
    };

    explicit OtherFile(Values values) : m_values(std::move(values)) {}

    QString Id() const override { return m_values.id; }
    QString FileName() const override { return m_values.fileName; }
    QString FullPath() const override { return m_values.fullPath; }
    QString Remark() const override { return m_values.remark; }
    bool Output() const override { return m_values.output; }
    void SetOutput(bool output) override { m_values.output = output; }
    bool HasNoHeaderFooter() const override { return m_values.hasNoHeaderFooter; }
    bool NoHeaderFooter() const override { return m_values.noHeaderFooter; }
    void SetNoHeaderFooter(bool noHeaderFooter) override
    {
        m_values.noHeaderFooter = noHeaderFooter;
    }

    QString builder() const { return m_values.builder; }

private:
    Values m_values;
};

// The output pages of one object, or the project's other files, in manifest order.
class OtherFiles : public KTVOtherFiles
{
public:
    int Count() const override { return int(m_items.size()); }
    KTVOtherFilePtr Item(int i) const override;
    KTVOtherFilePtr ItemById(const QString &id) const override;

    const std::vector<std::shared_ptr<OtherFile>> &items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<OtherFile>> items) { m_items = std::move(items); }

private:
    std::vector<std::shared_ptr<OtherFile>> m_items;
};

} // namespace Model
