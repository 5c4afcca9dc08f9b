/*
 * Prints a range of invoices of one company group as a batch and then reports on that run. The
 * constructor stacks the filters in the base class's grid, row by row through m_linha; the print
 * button collects them, runs a TImpressaoLote and shows what it returns. The run number in that
 * result ties the batch to the consistency report, so the batch has to finish before the report is
 * asked for.
 */
#include "billing/relatorios/URelfatura_Lote.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "billing/impressao/UImpressaoLote.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

TFRelfatura_Lote::TFRelfatura_Lote(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelfatura_Lote"), QStringLiteral("Emissão de Faturas por Lote"))
{
    criaFaixaFaturas();
    edt_grp = criaGrupo(QStringLiteral("edt_grp"), QStringLiteral("edt_grpNome"), QStringLiteral("Grp."), &edt_grpNome);
    edt_grp->setText(QStringLiteral("1"));
    // Edt_FaturaExit reads this edit, so an invoice number is looked up within the group typed
    // here.
    m_grupoFatura = edt_grp;
    // Filling the edit from code is not leaving it, so the name of the default group 1 is fetched
    // by hand.
    ConfereGrupo(edt_grp, edt_grpNome);
    RG_House = simNao(QStringLiteral("RG_House"), QStringLiteral("Imprimir Numeração do House"), RG_HouseSim, RG_HouseNao);
    RG_Ctrc = simNao(QStringLiteral("RG_Ctrc"), QStringLiteral("Imprimir Numeração do Ctrc"), RG_CtrcSim, RG_CtrcNao);
    // Both questions share a grid row, so m_linha advances with the second: row 4 holds the two
    // boxes, row 5 the label, row 6 the list.
    m_grade->addWidget(RG_House, m_linha, 0);
    m_grade->addWidget(RG_Ctrc, m_linha++, 1);
    m_grade->addWidget(new QLabel(QStringLiteral("Faturas com valores zerados que não serão Impressas."), this), m_linha++, 0, 1, 2);
    lbx_fatura = new QListWidget(this);
    lbx_fatura->setObjectName(QStringLiteral("lbx_fatura"));
    m_grade->addWidget(lbx_fatura, m_linha++, 0, 1, 2);
    criaBotoes();
}

// The shared group box makes the two buttons exclude each other without touching the other
// question; "Não" starts checked. The buttons come back through the reference parameters.
QGroupBox* TFRelfatura_Lote::simNao(const QString& nome, const QString& titulo, QRadioButton*& sim, QRadioButton*& nao)
{
    auto* grupo = new QGroupBox(titulo, this);
    grupo->setObjectName(nome);
    sim = new QRadioButton(QStringLiteral("Sim"), grupo);
    sim->setObjectName(nome + QStringLiteral("Sim"));
    nao = new QRadioButton(QStringLiteral("Não"), grupo);
    nao->setObjectName(nome + QStringLiteral("Nao"));
    nao->setChecked(true);
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(sim);
    linha->addWidget(nao);
    return grupo;
}

void TFRelfatura_Lote::ImprimirClick()
{
    if (!confereObrigatorios({Edt_Fatura1, Edt_Fatura2, edt_grp}, Edt_Fatura1))
        return;
    // Off during the run, so a second click cannot start another batch.
    Imprimir->setEnabled(false);
    lbx_fatura->clear();
    ExecutaAcao(this, [this] {
        korv::ui::BusyCursor ampulheta;
        TImpressaoLote lote(FDMDataBase->ADODatabase, SessaoFatura{UsuarioLogadoCurto, GrupoEmpresaLogado, SetorUsuario});
        lote.Tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, MB_OK | icone); };
        lote.Opcoes().pastaBoleto = LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("BOLETO"));
        lote.Opcoes().pastaReserva = CaminhoPastaSistema(QStringLiteral("backupBoleto"));
        const auto resposta = [](QRadioButton* sim) { return sim->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Não"); };
        const ResultadoImpressaoLote resultado = lote.Executa(*NumeroDigitado(edt_grp), *NumeroDigitado(Edt_Fatura1),
                                                              *NumeroDigitado(Edt_Fatura2), resposta(RG_HouseSim),
                                                              resposta(RG_CtrcSim));
        lbx_fatura->addItem(resultado.zeradas);
        UltimaExecucao = resultado.execucao;
        UltimasImpressas = resultado.impressas;
        ExecutaRelatorio({.relatorio = QStringLiteral("Consistencia_Faturamento"),
                          .parametros = {{QStringLiteral("execucao"), resultado.execucao}}});
    });
    Imprimir->setEnabled(true);
}
