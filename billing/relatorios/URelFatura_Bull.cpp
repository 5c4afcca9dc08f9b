/*
 * Sends a customer's invoice range as a spreadsheet that the report service produces. It keeps the
 * shared mailing screen but replaces its sending step: Envia runs a database function for the
 * range, reads both recipient lists, downloads the file and mails it. UltimoArquivo keeps the path
 * of the file after a successful download.
 */
#include "billing/relatorios/URelFatura_Bull.h"

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"

TFRelFatura_Bull::TFRelFatura_Bull(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelFatura_Bull"),
                                       .titulo = QStringLiteral("Envio do Relatório Bull"),
                                       .arquivo = QString()})
{
    edtGrupo = criaGrupo(QStringLiteral("edtGrupo"), QStringLiteral("edtNomeGrupo"), QStringLiteral("Grupo"), &edtNomeGrupo);
    // Group 1 is only the initial value; the field stays editable, and Envia reads whatever it
    // holds at that moment.
    edtGrupo->setText(QStringLiteral("1"));
    ConfereGrupo(edtGrupo, edtNomeGrupo);
    m_grupoFatura = edtGrupo;
    criaFaixaFaturas(QStringLiteral("Fatura Inicial"), QStringLiteral("Fatura Final"));
    criaBotoes();
    Imprimir->setText(QStringLiteral("&Enviar"));
}

QStringList TFRelFatura_Bull::LinhasPlanilha(int grupo, int primeira, int ultima)
{
    // The two date lines go out without a value, so the selection rests on the group and the
    // invoice numbers. Group 1 with invoices 10 to 20 gives GRUPO=1, FATURA_INI=10 and
    // FATURA_FIM=20.
    return {QStringLiteral("DT_INI="), QStringLiteral("DT_FIM="), QStringLiteral("GRUPO=%1").arg(grupo),
            QStringLiteral("FATURA_INI=%1").arg(primeira), QStringLiteral("FATURA_FIM=%1").arg(ultima), QStringLiteral("head= "),
            QStringLiteral("template=PlanFatBull.xls"), QStringLiteral("cell_cb=AA1"), QStringLiteral("cell_cs=A2"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioPlanilhaBull)};
}

void TFRelFatura_Bull::Envia(int primeira, int ultima)
{
    const int grupo = *NumeroDigitado(edtGrupo);
    // Runs before the download with the same group and range as the spreadsheet request; the value
    // it returns is not read.
    ExecutaSql(QStringLiteral("select dbo.stored_arquivo_faturas_bull_verifica(:g, :i, :f)"), {grupo, primeira, ultima});
    // Two separate lists are kept under different keys: ImprimirClick holds the main recipients
    // and ImprimirClick1 those in copy.
    const QString para = Destinatarios(QStringLiteral("ImprimirClick"));
    const QString copia = Destinatarios(QStringLiteral("ImprimirClick1"));
    UltimoArquivo = ArquivoRelatorioGeral(QStringLiteral("relGeral"), QStringLiteral("zip"));
    if (!BaixaRelatorioSessao(SessaoWebUsuario(), LinhasPlanilha(grupo, primeira, ultima), UltimoArquivo)) {
        // Cleared so that it does not name a file that was never downloaded.
        UltimoArquivo.clear();
        MensagemTitulo(this, QStringLiteral("Ocorreu um erro!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    EnviaEmail(m_envio.assunto, para.split(QLatin1Char(','), Qt::SkipEmptyParts), copia.split(QLatin1Char(','), Qt::SkipEmptyParts),
               false, {m_envio.corpo}, {UltimoArquivo});
}
