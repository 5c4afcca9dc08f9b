/*
 * Fills a combo box with deadline screens and opens the chosen one inside Panel1. Two constant
 * tables drive it: texto is what the user sees, classe is what gets opened. The constructor builds
 * the widgets first and then runs FormCreate, which adds each item and its class name together, so
 * the combo index also indexes m_classes. A choice by the user reaches cbbOpcoesCadServicosClick,
 * which turns the index into a class name and hands it to the panel.
 */
#include "geography/UCadPrazoEntregaGeral.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/ui/FormRegistry.h"

namespace {

// For the tools, texto is also the last level of the access right checked in FormCreate, so
// rewording an entry changes which right is asked for. The texts hold accents and are read as
// UTF-8.
struct OpcaoPrazo {
    const char* texto;
    const char* classe;
    bool mantemSair;  // the screen keeps its own Sair
};

// The rule tables, offered to everyone who opens the hub.
const OpcaoPrazo kTabelas[] = {
    {"Prazo de Entrega - Cliente Geral", "TFCadPrazoEntregaClienteGeral", false},
    {"Prazo de Entrega - Cliente Geral Sigla Aérea Localização", "TFCadPrazoEntregaGeralSiglaAereaLocalizacao", false},
    {"Prazo de Entrega Geral", "TFCadPrazoEntrega", false},
    {"Prazo de Entrega - Cliente Geral Cidade Localização", "TFCadPrazoEntregaClienteGeralCidadeLocalizacao", false},
    {"Prazo de Entrega - Cliente Geral Por Cidade", "TFCadPrazoEntregaClienteGeralPorCidade", false},
    {"Prazo de Entrega por Serviço", "TFCadPrazoEntregaServico", false},
    {"Prazo de Entrega p/ Dia da Semana", "TFCadPrazoEntregaDiaSemana", true},
    {"Prazo de Entrega - Tolerância por Modal", "TFCadPrazoEntregaToleranciaModal", true},
};

// The tools, each behind the named right of the same text.
const OpcaoPrazo kFerramentas[] = {
    {"Testa Prazo de Entrega", "TFTestaPrazoEntrega", true},
    {"Relatório de Aferição de Prazo de Entrega", "TFRelPrazoEntregaAfericao", true},
    {"Recálculo de Prazo de Entrega", "TFRecalculoPrazoEntrega", true},
};

// Searches the rule tables alone; a class not found there, such as the tool TFTestaPrazoEntrega,
// gets true. TFCadPrazoEntregaServico gives false and TFCadPrazoEntregaDiaSemana gives true.
bool mantemSair(const QString& classe)
{
    for (const OpcaoPrazo& opcao : kTabelas)
        if (classe == QLatin1String(opcao.classe))
            return opcao.mantemSair;
    return true;
}

}  // namespace

TFCadPrazoEntregaGeral::TFCadPrazoEntregaGeral(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
    FormCreate();
}

void TFCadPrazoEntregaGeral::montaTela()
{
    setObjectName(QStringLiteral("FCadPrazoEntregaGeral"));
    setWindowTitle(QStringLiteral("Cadastro de Prazo de Entrega"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Selecione uma das Opções do Cadastro de Prazo de Entrega"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* layoutGrupo = new QVBoxLayout(grupo);
    cbbOpcoesCadServicos = new QComboBox(grupo);
    cbbOpcoesCadServicos->setObjectName(QStringLiteral("cbbOpcoesCadServicos"));
    layoutGrupo->addWidget(cbbOpcoesCadServicos);
    layout->addWidget(grupo);
    Panel1 = new THubTelas(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1, 1);
    // activated fires on a user's choice only, so filling the list or clearing the selection in
    // code opens no screen.
    connect(cbbOpcoesCadServicos, &QComboBox::activated, this,
            [this] { ExecutaAcao(this, [this] { cbbOpcoesCadServicosClick(); }); });
    resize(1000, 720);
    // The option's text becomes the title just where the registry has none, so a title registered
    // earlier is kept.
    for (const OpcaoPrazo& opcao : kTabelas)
        if (korv::ui::FormRegistry::title(QLatin1String(opcao.classe)).isEmpty())
            korv::ui::FormRegistry::setTitle(QLatin1String(opcao.classe), QString::fromUtf8(opcao.texto));
    for (const OpcaoPrazo& opcao : kFerramentas)
        if (korv::ui::FormRegistry::title(QLatin1String(opcao.classe)).isEmpty())
            korv::ui::FormRegistry::setTitle(QLatin1String(opcao.classe), QString::fromUtf8(opcao.texto));
}

void TFCadPrazoEntregaGeral::FormCreate()
{
    for (const OpcaoPrazo& opcao : kTabelas) {
        cbbOpcoesCadServicos->addItem(QString::fromUtf8(opcao.texto));
        m_classes << QLatin1String(opcao.classe);
    }
    for (const OpcaoPrazo& opcao : kFerramentas) {
        // A refused tool is skipped in both lists, which keeps them aligned. With the eight tables
        // at 0 to 7, a user who holds only the recalculation right finds it at index 8, and
        // m_classes[8] is TFRecalculoPrazoEntrega.
        if (!VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Tabela"), QStringLiteral("Prazos"),
                                QString::fromUtf8(opcao.texto)))
            continue;
        cbbOpcoesCadServicos->addItem(QString::fromUtf8(opcao.texto));
        m_classes << QLatin1String(opcao.classe);
    }
    // Starts with nothing selected; otherwise the combo would show its first item while no screen
    // is open.
    cbbOpcoesCadServicos->setCurrentIndex(-1);
}

QWidget* TFCadPrazoEntregaGeral::TelaAtual() const
{
    return Panel1->TelaAtual();
}

void TFCadPrazoEntregaGeral::cbbOpcoesCadServicosClick()
{
    const int indice = cbbOpcoesCadServicos->currentIndex();
    if (indice < 0 || indice >= m_classes.size())
        return;
    const QString& classe = m_classes[indice];
    Panel1->Abre(classe, {}, mantemSair(classe));
}
