/*
 * Downloads a spreadsheet of an invoice range from the report service and mails it as an
 * attachment. The group is fixed at 1 and the user gives only the range. ImprimirClick goes from
 * download to recipient list to e-mail, showing each stage in the status bar, and a failed
 * download ends the chain before anything is mailed. The first time the screen is shown, a
 * reminder about the Internet login appears.
 */
#include "billing/relatorios/URelFaturaMtel.h"

#include <QVBoxLayout>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

TFRelFaturaMtel::TFRelFaturaMtel(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFaturaMtel"), QStringLiteral("Envio do Relatório MTel"))
{
    EdtGrupo = criaGrupo(QStringLiteral("EdtGrupo"), QStringLiteral("EdtNomeGrupo"), QStringLiteral("Grp."), &EdtNomeGrupo);
    EdtGrupo->setText(QStringLiteral("1"));
    // Read-only, so the group sent to the report service stays the 1 set above.
    EdtGrupo->setReadOnly(true);
    m_grupoFatura = EdtGrupo;
    ConfereGrupo(EdtGrupo, EdtNomeGrupo);
    criaFaixaFaturas(QStringLiteral("Fatura"), QStringLiteral("Até"));
    criaBotoes();
    // The same button under a second name; it exists only after criaBotoes, so the renaming has to
    // follow that call.
    Btn_Enviar = Imprimir;
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    Btn_Enviar->setText(QStringLiteral("&Enviar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_layout->addWidget(StatusBar1);
}

void TFRelFaturaMtel::showEvent(QShowEvent* evento)
{
    TTelaRelatorioFaturamento::showEvent(evento);
    if (m_avisou)
        return;
    // Set before the message opens, because a modal message runs its own event loop and another
    // show event during it would repeat the reminder. The flag belongs to the screen object, so a
    // new one reminds again.
    m_avisou = true;
    MensagemTitulo(this, QStringLiteral("Antes de enviar o arquivo, verifique se você está logado à Internet."), QStringLiteral("Korvelta"),
                   MB_OK | MB_ICONINFORMATION);
}

// Builds the request as name=value lines: group 1 with invoices 10 to 20 gives Grp=1, FatIni=10
// and FatFim=20, followed by the fixed heading and the catalogue number.
QStringList TFRelFaturaMtel::LinhasPlanilha(int grupo, int primeira, int ultima)
{
    return {QStringLiteral("Grp=%1").arg(grupo), QStringLiteral("FatIni=%1").arg(primeira), QStringLiteral("FatFim=%1").arg(ultima),
            QStringLiteral("head=Titulo"), QStringLiteral("idrelatorio=%1").arg(kRelatorioPlanilhaMtel)};
}

void TFRelFaturaMtel::ImprimirClick()
{
    if (Edt_Fatura1->text().trimmed().isEmpty() || Edt_Fatura2->text().trimmed().isEmpty())
        return;
    {
        // The inner block limits the life of the busy cursor, which ends before the fields are
        // reset.
        korv::ui::BusyCursor ampulheta;
        StatusBar1->showMessage(QStringLiteral("Gerando Planilha. Aguarde..."));
        Btn_Enviar->setEnabled(false);
        ExecutaAcao(this, [this] {
            const QString arquivo = ArquivoRelatorioGeral(QStringLiteral("RelFatMtel"), QStringLiteral("zip"));
            QString erro;
            if (!BaixaRelatorioSessao(SessaoWebUsuario(),
                                      LinhasPlanilha(*NumeroDigitado(EdtGrupo), *NumeroDigitado(Edt_Fatura1), *NumeroDigitado(Edt_Fatura2)),
                                      arquivo, &erro)) {
                MensagemTitulo(this, QStringLiteral("Ocorreu um erro!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
                // Leaves only the lambda, so the code after the block still enables the button and
                // clears the range.
                return;
            }
            StatusBar1->showMessage(QStringLiteral("Enviando arquivo. Aguarde..."));
            QString para;
            BuscaListaEmail(QStringLiteral("FRelFaturaMtel"), QStringLiteral("ImprimirClick"), false, para);
            // The recipient list is one comma-separated text; SkipEmptyParts drops the blanks that
            // a doubled or trailing comma would make.
            EnviaEmail(QStringLiteral("Arquivo de Faturas"), para.split(QLatin1Char(','), Qt::SkipEmptyParts), {}, false,
                       {QStringLiteral("Segue em anexo o arquivo de faturas.")}, {arquivo});
            StatusBar1->showMessage(QStringLiteral("Enviado. Ok...!!!"));
        });
    }
    Btn_Enviar->setEnabled(true);
    Edt_Fatura1->clear();
    Edt_Fatura2->clear();
    Edt_Fatura1->setFocus();
}
