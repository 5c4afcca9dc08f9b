/*
 * Either opens the template of a tariff sheet or places a copy of the chosen sheet in the shared
 * import folder and queues it in the database. The copy is made under a temporary name, renamed
 * once complete, and only then announced by its file name, so a queued name refers to a finished
 * file. Each failure ends the run with a message, and a failed queue call takes the copy away
 * again.
 */
#include "forms/UImportaTarifaFila.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"

namespace {

struct Configuracao {
    const char* modelo;
    const char* pergunta;
    // The reason is asked as soon as the file is chosen, else once it carries the queue's name.
    bool motivoAntes;
};

// The road tariff leaves the switch and takes the return at the end, as would a new enumerator
// without a case of its own.
Configuracao configuracao(ConfigImportacaoTarifa config)
{
    switch (config) {
    case ConfigImportacaoTarifa::TarifaAWB:
        return {"PlanImpTarAWBCIA.xls", "Deseja obter modelo de planilha de importacão?", true};
    case ConfigImportacaoTarifa::ServicosDiversos:
        return {"PlanImpTarAWBEXPRESSAVARIG.xls", "Deseja Obter modelo de planilha de importacão?", false};
    case ConfigImportacaoTarifa::TarifaRodoviaria:
        break;
    }
    return {"PlanImpTransportadoraTarifa.xls", "Deseja Obter modelo de planilha de importacão?", false};
}

// The shared folder of the import server, as the installation names it ([CAMINHOS]
// SERVIDOR_IMPORTACAO, the server's share) followed by the queue's own folder.
QString PastaImportacao()
{
    const QString secao = QStringLiteral("CAMINHOS");
    // The folder is derived from the server once and stored, so a value already in the ini wins. A
    // server of "//srv/dados/" gives "//srv/dados//Integracao/DTS/Importar/", and the replace
    // reduces the inner double slash while the leading one of the share stays. With neither key
    // set the result is empty.
    if (LeIni(secao, QStringLiteral("IMPORTATARIFARIO")).isEmpty()) {
        const QString servidor = LeIni(secao, QStringLiteral("SERVIDOR_IMPORTACAO"));
        if (!servidor.isEmpty())
            GravaIni(secao, QStringLiteral("IMPORTATARIFARIO"),
                     QDir::fromNativeSeparators(servidor + QStringLiteral("/Integracao/DTS/Importar/")).replace(
                         QStringLiteral("//Integracao"), QStringLiteral("/Integracao")));
    }
    return LeIni(secao, QStringLiteral("IMPORTATARIFARIO"));
}

void ErroFila(QWidget* tela, const char* texto, const QString& causa)
{
    MensagemSistema(tela, QString::fromUtf8(texto) + causa, MB_ICONERROR);
}

}  // namespace

QString NomeArquivoFila(const QString& arquivo, const QDateTime& quando)
{
    // Only the last extension is dropped: "tarifa.jan.xls" on 5 March at 14:07:09.042 becomes
    // "tarifa.jan0305140709042.xls". The year is not part of the name.
    const QFileInfo info(arquivo);
    return info.dir().filePath(info.completeBaseName() + quando.toString(QStringLiteral("MMddhhmmsszzz")) +
                               QStringLiteral(".xls"));
}

void ImportaTarifaFila(QWidget* tela, ConfigImportacaoTarifa config)
{
    const Configuracao c = configuracao(config);
    const QString pasta = PastaImportacao();
    // Checked before the template question, so without a folder the template is not offered
    // either.
    if (pasta.isEmpty()) {
        MensagemSistema(tela, QStringLiteral("Pasta de importação de tarifas não configurada ([CAMINHOS] IMPORTATARIFARIO)."),
                        MB_ICONWARNING);
        return;
    }
    // Yes only fetches and opens the template; importing a sheet takes another run answered with
    // No.
    if (MensagemSistema(tela, QString::fromUtf8(c.pergunta), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const QString destino = CaminhoPastaSistema(QStringLiteral("Importacao.xls"));
        if (BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QString::fromLatin1(c.modelo), destino))
            ExecutaArquivo(destino);
        return;
    }
    const QString escolhido = korv::ui::DialogHost::openFileName(tela, QStringLiteral("Selecione o arquivo de importação"), {},
                                                                 QStringLiteral("Arquivos do Excel (*.xls)"));
    if (escolhido.isEmpty())
        return;
    if (c.motivoAntes)
        SolicitaMotivoAlteracao(4);
    // The user's file is never renamed: it is copied under the queue's name, first to a name the
    // processor does not take, and named for the queue only once it is whole.
    const QString nome = QFileInfo(NomeArquivoFila(escolhido, QDateTime::currentDateTime())).fileName();
    if (!c.motivoAntes)
        SolicitaMotivoAlteracao(4);
    // Plain concatenation: the configured folder must end in a slash.
    const QString copia = pasta + nome;
    const QString parcial = pasta + QStringLiteral(".") + nome + QStringLiteral(".parcial");
    // QFile::copy does not overwrite, so a partial file left under this name would make it fail.
    QFile::remove(parcial);
    QFile origem(escolhido);
    if (!origem.copy(parcial)) {
        ErroFila(tela, " Erro ao transferir arquivo. Detalhe:", origem.errorString());
        return;
    }
    // QFile::rename refuses an existing target as well.
    QFile::remove(copia);
    QFile emCopia(parcial);
    if (!emCopia.rename(copia)) {
        const QString causa = emCopia.errorString();
        QFile::remove(parcial);
        ErroFila(tela, " Erro ao transferir arquivo. Detalhe:", causa);
        return;
    }
    try {
        // The enum's number goes to the database function, so the values 1 to 3 must not be
        // renumbered.
        FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.inclui_importacao_job(:c, :a)"),
                                             {static_cast<int>(config), nome});
    } catch (const korv::db::DbError& erro) {
        // Without its queue row the copy would stay in the shared folder with nothing naming it.
        QFile::remove(copia);
        ErroFila(tela, " Erro ao tentar incluir a tarefa de importação. Detalhe:", erro.userMessage());
        return;
    }
    MensagemSistema(tela, QStringLiteral(" Arquivo Transferido com sucesso,aguarde o resultado do processamento por email!"));
}
