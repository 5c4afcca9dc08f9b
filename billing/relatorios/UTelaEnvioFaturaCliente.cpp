/*
 * Mails a customer the rows of an invoice range as a workbook. The print button checks the filters
 * and calls the virtual Envia, which has GravaPlanilha write the file and, if that worked,
 * EnviaPlanilha send it. UltimoArquivo carries the path between the two, and m_envio supplies what
 * differs from screen to screen.
 */
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

TTelaEnvioFaturaCliente::TTelaEnvioFaturaCliente(QWidget* parent, EnvioFaturaCliente envio)
    : TTelaRelatorioFaturamento(parent, envio.objeto, envio.titulo), m_envio(std::move(envio))
{
}

void TTelaEnvioFaturaCliente::showEvent(QShowEvent* evento)
{
    TTelaRelatorioFaturamento::showEvent(evento);
    if (m_avisou)
        return;
    // Set before the message opens, so a further show event adds no second stretch or notice.
    m_avisou = true;
    // The filters stay together at the top however tall the window is opened.
    m_layout->addStretch(1);
    MensagemSistema(this, QStringLiteral("Antes de enviar o arquivo, verifique se você está logado à Internet."), MB_ICONINFORMATION);
}

QString TTelaEnvioFaturaCliente::Destinatarios(const QString& secao, const QString& formulario) const
{
    QString lista;
    // Without an explicit form the list is looked up under the screen's object name; the copy list
    // passes "TI".
    BuscaListaEmail(formulario.isEmpty() ? m_envio.objeto : formulario, secao, false, lista, m_envio.separador);
    return lista;
}

bool TTelaEnvioFaturaCliente::GravaPlanilha(const QString& sql, const QVariantList& valores)
{
    // Emptied first, so a failed export leaves no path of an earlier workbook behind.
    UltimoArquivo.clear();
    korv::db::Dataset linhas(FDMDataBase->ADODatabase, sql);
    linhas.setParamValues(valores);
    linhas.open();
    const QString destino = CaminhoPastaSistema(m_envio.arquivo);
    if (!ExportaConsultaExcel(linhas, QString(), destino, false, 2, 0, QString(), 1, m_envio.titulo))
        return false;
    UltimoArquivo = destino;
    return true;
}

void TTelaEnvioFaturaCliente::EnviaPlanilha()
{
    const QString copia = m_envio.copiaGerencia ? Destinatarios(QStringLiteral("Gerencia"), QStringLiteral("TI")) : QString();
    EnviaEmailOutlook(Destinatarios(QStringLiteral("ImprimirClick")), copia, m_envio.assunto, UltimoArquivo, m_envio.corpo);
}

void TTelaEnvioFaturaCliente::Envia(int primeira, int ultima)
{
    // The function's name cannot be a bound value, so it replaces %1; the screen name and range
    // are bound.
    if (GravaPlanilha(QStringLiteral("select * from %1(:tela, :ini, :fim)").arg(m_envio.consulta), {m_envio.objeto, primeira, ultima}))
        EnviaPlanilha();
}

void TTelaEnvioFaturaCliente::ImprimirClick()
{
    QList<QLineEdit*> obrigatorios{Edt_Fatura1, Edt_Fatura2};
    if (m_grupoFatura)
        obrigatorios << m_grupoFatura;
    if (!confereObrigatorios(obrigatorios, Edt_Fatura1))
        return;
    {
        korv::ui::BusyCursor ampulheta;
        ExecutaAcao(this, [this] { Envia(*NumeroDigitado(Edt_Fatura1), *NumeroDigitado(Edt_Fatura2)); });
    }
    Edt_Fatura1->clear();
    Edt_Fatura2->clear();
    Edt_Fatura1->setFocus();
}
