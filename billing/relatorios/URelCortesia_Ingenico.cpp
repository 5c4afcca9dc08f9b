/*
 * Asks for a period, writes the courtesy NDs of one customer root to a workbook and mails it. The
 * constructor hands the base class the file name, subject and body, and the base class does the
 * writing and sending.
 */
#include "billing/relatorios/URelCortesia_Ingenico.h"

#include "FuncaoGlobal/UEmail.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

TFRelCortesia_Ingenico::TFRelCortesia_Ingenico(QWidget* parent)
    : TTelaEnvioFaturaCliente(parent, {.objeto = QStringLiteral("FRelCortesia_Ingenico"),
                                       .titulo = QStringLiteral("Envio do Relatório Ingênico"),
                                       .arquivo = QStringLiteral("Cortesia_Ingenico.xlsx"),
                                       .separador = QStringLiteral(";"),
                                       .assunto = QStringLiteral("Arquivo de Nds Cortesia"),
                                       .corpo = QStringLiteral("Segue em anexo o arquivo.")})
{
    criaPeriodo();
    criaBotoes();
    Imprimir->setText(QStringLiteral("&Enviar"));
}

void TFRelCortesia_Ingenico::ImprimirClick()
{
    // Both dates are bound to the query below, so an invalid one stops the run before any work
    // starts.
    if (!DataInicio->date().isValid() || !DataFim->date().isValid()) {
        avisoObrigatorio(nullptr);
        return;
    }
    korv::ui::BusyCursor ampulheta;
    ExecutaAcao(this, [this] {
        QString raiz;
        // The customer root comes from the settings stored under this screen's object name, with
        // the key RAIZ.
        BuscaListaEmail(m_envio.objeto, QStringLiteral("RAIZ"), false, raiz);
        // Only the first 8 characters of the setting are used, and the mail goes out only when
        // GravaPlanilha reports success.
        if (GravaPlanilha(QStringLiteral("select * from dbo.cortesias_ingenico(:raiz, :ini, :fim)"),
                          {raiz.trimmed().left(8), DataInicio->date(), DataFim->date()}))
            EnviaPlanilha();
    });
}
