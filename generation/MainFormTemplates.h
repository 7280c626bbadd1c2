/*
 * Declares the main window's part that updates template packages and deletes the template cache.
 * An update passes from CheckTemplateUpdate through HttpDoneStream and downloadTemplateUpdate to
 * HttpDoneFile, and the members below carry state between these steps.
 */
#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the template packages.
class TMainFormTemplates : public TMainFormPart<TMainFormTemplates>
{
public:
    void dxBarBtnUpdateTemplateClick();
    void dxBarBtnDeleteTemplateCacheClick();
    void CheckTemplateUpdate();
    // The clients that report: 1 the check, 2 the download.
    void HttpDoneStream(int senderTag, const QByteArray &body);
    void HttpDoneFile(int senderTag, const QString &fileName);
    void IdHTTP2Work(qint64 received, qint64 contentLength, bool chunked);
    void ShowUpdateTemplateStatus(int senderTag, const QString &message, TMsgDlgType type);
    // The folder that holds the template cache folders.
    static QString ProgramDataFolder();
    int TemplateCheckTag() const { return m_templateCheckTag; }
    void SetTemplateCheckTag(int tag) { m_templateCheckTag = tag; }
    bool TemplateCheckRunning() const;
    void connectTemplateCommands();

    QString GetTemplateCacheFolder() const;
    void TemplateCheckThreadExecute();

protected:
    void downloadTemplateUpdate();
    void installFromUnpackedPackage(int senderTag, const QString &unzipFolder);
    void installGeneratorScript(const QString &unzipFolder);
    class QNetworkAccessManager *templateNetwork();
    class QNetworkAccessManager *m_templateNetwork = nullptr;
    // Set from the server's reply before a download and compared in HttpDoneFile.
    QString m_templateSha256;
    // How results are reported: 1 in a message box, -1 in the status panel, otherwise not at all.
    // HttpDoneFile sets it back to 0.
    int m_templateCheckTag = 0;

    TMainFormTemplates() = default;
    ~TMainFormTemplates() = default;
};
