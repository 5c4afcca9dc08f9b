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
    if (LeIni(secao, QStringLiteral("IMPORTATARIFARIO")).isEmpty()) {
        const QString servidor = LeIni(secao, QStringLiteral("SERVIDOR_IMPORTACAO"));
        if (!servidor.isEmpty())
            GravaIni(secao, QStringLiteral("IMPORTATARIFARIO"),
                     QDir::fromNativeSeparators(servidor + QStringLiteral("/Integracao/DTS/Importar/")).replace(
                         QStringLiteral("//Integracao"), QStringLiteral("/Integracao")));
    }
    return LeIni(secao, QStringLiteral("IMPORTATARIFARIO"));
}

bool Renomeia(const QString& de, const QString& para, QString* causa)
{
    QFile arquivo(de);
    if (arquivo.rename(para))
        return true;
    *causa = arquivo.errorString();
    return false;
}

void ErroFila(QWidget* tela, const char* texto, const QString& causa)
{
    MensagemSistema(tela, QString::fromUtf8(texto) + causa, MB_ICONERROR);
}

}  // namespace

QString NomeArquivoFila(const QString& arquivo, const QDateTime& quando)
{
    const QFileInfo info(arquivo);
    return info.dir().filePath(info.completeBaseName() + quando.toString(QStringLiteral("MMddhhmmsszzz")) +
                               QStringLiteral(".xls"));
}

void ImportaTarifaFila(QWidget* tela, ConfigImportacaoTarifa config)
{
    const Configuracao c = configuracao(config);
    const QString pasta = PastaImportacao();
    if (pasta.isEmpty()) {
        MensagemSistema(tela, QStringLiteral("Pasta de importação de tarifas não configurada ([CAMINHOS] IMPORTATARIFARIO)."),
                        MB_ICONWARNING);
        return;
    }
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
    const QString naFila = NomeArquivoFila(escolhido, QDateTime::currentDateTime());
    QString causa;
    if (!Renomeia(escolhido, naFila, &causa)) {
        ErroFila(tela, " Erro ao renomear arquivo. Detalhe:", causa);
        return;
    }
    // From here on the user's file carries the queue's name until it is given its own back.
    struct Devolve {
        QString de, para;
        ~Devolve()
        {
            if (!de.isEmpty())
                QFile::rename(de, para);
        }
    } devolve{naFila, escolhido};
    if (!c.motivoAntes)
        SolicitaMotivoAlteracao(4);
    const QString nome = QFileInfo(naFila).fileName();
    const QString copia = pasta + nome;
    QFile::remove(copia);
    QFile origem(naFila);
    if (!origem.copy(copia)) {
        ErroFila(tela, " Erro ao transferir arquivo. Detalhe:", origem.errorString());
        return;
    }
    try {
        FDMDataBase->ADODatabase->execute(
            QStringLiteral("insert into dbo.importacao_job (id_configimportacao, ds_arquivo, ds_usuario, id_tpmotivo, "
                           "id_motivo, ds_motivo) values (:c, :a, :u, :t, :m, :d)"),
            {static_cast<int>(config), nome, UsuarioLogadoCurto, UltimoTipoMotivo, UltimoMotivo,
             UltimaObservacaoMotivo.trimmed().left(255)});
    } catch (const korv::db::DbError& erro) {
        ErroFila(tela, " Erro ao tentar incluir a tarefa de importação. Detalhe:", erro.userMessage());
        return;
    }
    QFile::rename(naFila, escolhido);
    devolve.de.clear();
    MensagemSistema(tela, QStringLiteral(" Arquivo Transferido com sucesso,aguarde o resultado do processamento por email!"));
}
