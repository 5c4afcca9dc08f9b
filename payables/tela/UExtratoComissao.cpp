#include "payables/tela/UExtratoComissao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "payables/modelo/UMovimentoComissao.h"

namespace {

QDateEdit* seletorData(QWidget* pai, const QString& nome, const QDate& data)
{
    auto* seletor = new QDateEdit(data, pai);
    seletor->setObjectName(nome);
    seletor->setCalendarPopup(true);
    seletor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return seletor;
}

QGroupBox* caixa(QTabWidget* abas, const QString& nome, const QString& titulo, QWidget* tela)
{
    auto* grupo = new QGroupBox(abas);
    grupo->setObjectName(nome);
    auto* layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(0, 0, 0, 0);
    tela->setParent(grupo);
    tela->setWindowFlags(Qt::Widget);
    layout->addWidget(tela);
    tela->show();
    abas->addTab(grupo, titulo);
    return grupo;
}

}  // namespace

TFExtratoComissao::TFExtratoComissao(QWidget* owner, const QString& agente, const QDate& hoje)
    : QWidget(owner), m_agente(agente.trimmed().toUpper())
{
    setObjectName(QStringLiteral("FExtratoComissao"));
    setWindowTitle(QStringLiteral("Extrato de Comissão"));
    const auto [inicio, fim] = SemanaAnteriorComissao(hoje);
    auto* layout = new QVBoxLayout(this);
    auto* periodo = new QHBoxLayout;
    dtpDataIni = seletorData(this, QStringLiteral("dtpDataIni"), inicio);
    dtpDataFim = seletorData(this, QStringLiteral("dtpDataFim"), fim);
    periodo->addWidget(new QLabel(QStringLiteral("Período"), this));
    periodo->addWidget(dtpDataIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(dtpDataFim);
    periodo->addStretch(1);
    layout->addLayout(periodo);

    pgLancamentos = new QTabWidget(this);
    pgLancamentos->setObjectName(QStringLiteral("pgLancamentos"));
    Lancamentos = new TFCadMovimentoComissaoLancamento(this, m_agente, InicioTexto(), FimTexto());
    Constantes = new TFCadMovimentoComissaoLancamentoConstante(this, m_agente);
    gbLancamentos = caixa(pgLancamentos, QStringLiteral("gbLancamentos"), QStringLiteral("Outros Lançamentos"), Lancamentos);
    gbConstante = caixa(pgLancamentos, QStringLiteral("gbConstante"), QStringLiteral("Outros Lançamentos Constantes"), Constantes);
    layout->addWidget(pgLancamentos, 1);

    for (QDateEdit* seletor : {dtpDataIni, dtpDataFim})
        connect(seletor, &QDateEdit::dateChanged, this, [this] { dtpDataIniChange(); });
    HabilitaExtrato();
}

QString TFExtratoComissao::InicioTexto() const
{
    return dtpDataIni->date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString TFExtratoComissao::FimTexto() const
{
    return dtpDataFim->date().toString(QStringLiteral("dd/MM/yyyy"));
}

void TFExtratoComissao::DefineAgente(const QString& agente)
{
    m_agente = agente.trimmed().toUpper();
    HabilitaExtrato();
    Lancamentos->DefineAgente(m_agente);
    Constantes->DefineAgente(m_agente);
}

void TFExtratoComissao::dtpDataIniChange()
{
    Lancamentos->DefinePeriodo(InicioTexto(), FimTexto());
}

void TFExtratoComissao::HabilitaExtrato()
{
    const bool comAgente = !m_agente.isEmpty();
    for (QWidget* controle : std::initializer_list<QWidget*>{dtpDataIni, dtpDataFim, gbLancamentos, gbConstante})
        controle->setEnabled(comAgente);
}
