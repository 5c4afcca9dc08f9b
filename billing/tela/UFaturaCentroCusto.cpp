/*
 * Shows and edits an invoice's cost classification on top of the header dataset owned by TFatura.
 * Atualiza turns the current header row into a ContextoClassificacao, lets the model load its
 * lists and choices, and mostra copies them to the controls. A user's choice goes the other way:
 * the handler updates the model or a header field, then mostra redraws from the model. The
 * handlers wired in the constructor run inside executa, which deals with exceptions. At save time
 * the caller takes Escolhas first and passes the result to Grava, because the header's return to
 * browse state makes the tab reload.
 */
#include "billing/tela/UFaturaCentroCusto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/modelo/UFatura.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/ui/DBGrid.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

using korv::db::Currency;
using korv::db::DatasetState;

namespace {

QComboBox* escolha(const char* nome, QWidget* pai)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setEditable(false);
    return combo;
}

// Selects by text. A chosen text that is not in the list gives index -1, which leaves the combo
// with no selection instead of falling on the first item.
void preenche(QComboBox& combo, const QStringList& itens, const QString& escolhido)
{
    combo.clear();
    combo.addItems(itens);
    combo.setCurrentIndex(itens.indexOf(escolhido));
}

// Keeps a null column apart from a stored 0, which asInteger alone could not tell the model.
std::optional<int> inteiro(const korv::db::Field& campo)
{
    return campo.isNull() ? std::nullopt : std::optional<int>(int(campo.asInteger()));
}

}  // namespace

TFFaturaCentroCusto::TFFaturaCentroCusto(TFatura& fatura, Acoes acoes, QWidget* parent)
    : QWidget(parent),
      m_fatura(fatura),
      m_acoes(std::move(acoes)),
      m_modelo(std::make_unique<TClassificacaoFatura>(fatura.Conexao()))
{
    setObjectName(QStringLiteral("FFaturaCentroCusto"));
    auto* barra = new QHBoxLayout;
    auto botao = [this, barra](QPushButton*& b, const char* nome, const QString& legenda, const std::function<void()>& acao) {
        b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nome));
        // The click goes through executa because an exception must not escape from a slot into
        // Qt's event loop.
        connect(b, &QPushButton::clicked, this, [this, acao] { executa(acao); });
        barra->addWidget(b);
    };
    // The three actions are called through m_acoes at click time; the tab itself does not save or
    // cancel the header.
    botao(Alterar, "AlterarCC", QStringLiteral("&Alterar"), [this] { m_acoes.alterar(); });
    botao(Gravar, "GravarCC", QStringLiteral("&Gravar"), [this] { m_acoes.gravar(); });
    botao(Cancelar, "CancelarCC", QStringLiteral("&Cancelar"), [this] { m_acoes.cancelar(); });
    barra->addStretch();

    auto* grupo = new QGroupBox(
        QStringLiteral("Centro de Custo de Faturamento, Operação, Serviço, Localidade, Período e Ordem de Compra"), this);
    grupo->setObjectName(QStringLiteral("GB_CentroCusto"));
    auto* grade = new QGridLayout(grupo);
    EdtCodigoCC = new QLineEdit(grupo);
    EdtCodigoCC->setObjectName(QStringLiteral("EdtCodigoCC"));
    EdtCodigoCC->setReadOnly(true);
    SB_PesqCC = new QToolButton(grupo);
    SB_PesqCC->setObjectName(QStringLiteral("SB_PesqCC"));
    SB_PesqCC->setText(QStringLiteral("..."));
    EdtDescricaoCC = new QLineEdit(grupo);
    EdtDescricaoCC->setObjectName(QStringLiteral("EdtDescricaoCC"));
    EdtDescricaoCC->setReadOnly(true);
    CbOperacao = escolha("CbOperacao", grupo);
    CbServico = escolha("CbServico", grupo);
    CbLocalidade = escolha("CbLocalidade", grupo);
    CbPeriodo = escolha("CbPeriodo", grupo);
    CbOrdemCompra = escolha("CbOrdemCompra", grupo);
    int linha = 0;
    // Each call fills one grid row and moves linha on, so the order of the calls below is the
    // order on screen.
    auto rotulo = [&](const QString& texto, QWidget* controle, QWidget* extra = nullptr) {
        grade->addWidget(new QLabel(texto, grupo), linha, 0);
        grade->addWidget(controle, linha, 1);
        if (extra)
            grade->addWidget(extra, linha, 2);
        ++linha;
    };
    rotulo(QStringLiteral("Código"), EdtCodigoCC, SB_PesqCC);
    rotulo(QStringLiteral("Descrição do Centro de Custo"), EdtDescricaoCC);
    rotulo(QStringLiteral("Operação"), CbOperacao);
    rotulo(QStringLiteral("Serviço"), CbServico);
    rotulo(QStringLiteral("Localidade"), CbLocalidade);
    rotulo(QStringLiteral("Período"), CbPeriodo);
    rotulo(QStringLiteral("Ordem de Compra"), CbOrdemCompra);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(grupo);
    layout->addWidget(montaPreFaturas(), 1);

    connect(SB_PesqCC, &QToolButton::clicked, this, [this] { executa([this] { SB_PesqCCClick(); }); });
    auto escolheu = [this](QComboBox* combo, void (TFFaturaCentroCusto::*acao)()) {
        // QComboBox::activated is emitted for a user's choice only, so refilling the combos in
        // mostra does not call these handlers back.
        connect(combo, &QComboBox::activated, this, [this, acao] { executa([this, acao] { (this->*acao)(); }); });
    };
    escolheu(CbOperacao, &TFFaturaCentroCusto::CbOperacaoChange);
    escolheu(CbServico, &TFFaturaCentroCusto::CbServicoChange);
    escolheu(CbLocalidade, &TFFaturaCentroCusto::CbLocalidadeChange);
    escolheu(CbOrdemCompra, &TFFaturaCentroCusto::CbOrdemCompraChange);
    // Connected last, when every control that Atualiza touches exists. Entering edit is left out
    // on purpose of the condition: the row is still the one already shown, and a reload would only
    // repeat it. Leaving edit for browse does reload, which drops choices that were not saved.
    connect(m_fatura.Qry_Fatura, &korv::db::Dataset::stateChanged, this, [this](DatasetState estado) {
        if (estado == DatasetState::Browse || estado == DatasetState::Inactive || estado == DatasetState::Insert)
            executa([this] { Atualiza(); });
    });
}

TFFaturaCentroCusto::~TFFaturaCentroCusto() = default;

// The road-operation pre-invoices put on the invoice and the sum of their freight.
QWidget* TFFaturaCentroCusto::montaPreFaturas()
{
    auto* grupo = new QGroupBox(QStringLiteral("Pré-Faturas vinculadas ao período de Faturamento"), this);
    grupo->setObjectName(QStringLiteral("GB_PreFaturas"));
    // Created closed and without parameters; Atualiza supplies group and number for each invoice.
    // The tab is its parent and deletes it.
    QryPreFaturas = new korv::db::Dataset(m_fatura.Qry_Fatura->connection(),
                                          QStringLiteral("select * from dbo.getfaturasbyfatkorv(:g, :n)"), this);
    GrdPreFaturas = CriaGradeLista(grupo, QStringLiteral("GrdPreFaturas"), QryPreFaturas,
                                   {{QStringLiteral("ID_FATURA"), QStringLiteral("Pré-Fatura")},
                                    {QStringLiteral("DS_MODALFATURAMENTO"), QStringLiteral("Modal de Faturamento")},
                                    {QStringLiteral("VL_ADVALOREM"), QStringLiteral("Ad-Valorem")},
                                    {QStringLiteral("VL_TARIFA"), QStringLiteral("Vl. Tarifa")},
                                    {QStringLiteral("VL_FRETE"), QStringLiteral("Vl. Frete")},
                                    {QStringLiteral("QT_EVENTOS"), QStringLiteral("Eventos")}});
    EdtTotalPreFaturas = new QLineEdit(grupo);
    EdtTotalPreFaturas->setObjectName(QStringLiteral("EdtTotalPreFaturas"));
    EdtTotalPreFaturas->setReadOnly(true);
    EdtTotalPreFaturas->setAlignment(Qt::AlignRight);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total:"), grupo));
    total->addWidget(EdtTotalPreFaturas);
    auto* layout = new QVBoxLayout(grupo);
    layout->addWidget(GrdPreFaturas, 1);
    layout->addLayout(total);
    return grupo;
}

// The pre-invoices are read with the classification (one round trip); then their total.
void TFFaturaCentroCusto::totalizaPreFaturas()
{
    korv::db::Currency total;
    // Tells "no invoice" from "no pre-invoices": a closed dataset empties the total box, while an
    // open one without rows shows a zero total. Rows of 100.10 and 50.25 show 150.35.
    const bool abertas = QryPreFaturas->isActive();
    if (abertas) {
        for (QryPreFaturas->first(); !QryPreFaturas->eof(); QryPreFaturas->next())
            total += QryPreFaturas->fieldByName(QStringLiteral("VL_FRETE")).asCurrency();
        // The sum leaves the cursor past the last row; the grid uses the same dataset, so it is
        // put back on the first.
        QryPreFaturas->first();
    }
    EdtTotalPreFaturas->setText(abertas ? total.toText(2) : QString());
}

// Abort means that the operation was stopped deliberately, so it ends here without a message.
// Other standard exceptions are shown through TrataExcecao.
void TFFaturaCentroCusto::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
}

bool TFFaturaCentroCusto::editando() const
{
    return m_fatura.EmEdicao();
}

// Snapshot of the header row for the model. It reads the fields as they stand, including values
// not yet saved, so a centre just chosen already counts. The centre and the order stay optional
// because null means none.
ContextoClassificacao TFFaturaCentroCusto::contexto() const
{
    const korv::db::Dataset& q = *m_fatura.Qry_Fatura;
    return {.grupo = int(q.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()),
            .numero = int(q.fieldByName(QStringLiteral("NUMERO_FAT")).asInteger()),
            .cnpj = q.fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString().trimmed(),
            .idCcFat = inteiro(q.fieldByName(QStringLiteral("ID_CC_FAT"))),
            .idOc = inteiro(q.fieldByName(QStringLiteral("ID_OC"))),
            .emissao = q.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date(),
            .editando = editando()};
}

void TFFaturaCentroCusto::Atualiza()
{
    // An empty header dataset still goes on to the load while a new invoice is being typed; only
    // without a row and without editing is the tab blanked.
    if (!m_fatura.Qry_Fatura->isActive() || (m_fatura.Qry_Fatura->isEmpty() && !editando())) {
        m_modelo->Limpa();
        EdtCodigoCC->clear();
        QryPreFaturas->close();
        totalizaPreFaturas();
        mostra();
        return;
    }
    const ContextoClassificacao atual = contexto();
    EdtCodigoCC->setText(atual.idCcFat ? QString::number(*atual.idCcFat) : QString());
    // Closed before the parameters change, so rows of the previous invoice cannot stay under the
    // new key. Carrega receives the dataset to fill it, and the total must wait for that.
    QryPreFaturas->close();
    QryPreFaturas->setParamValues({atual.grupo, atual.numero});
    m_modelo->Carrega(atual, QryPreFaturas);
    totalizaPreFaturas();
    mostra();
    // Comes after mostra, because it may put up a message and the tab should already show the
    // invoice the message is about.
    aplicaRegra();
}

void TFFaturaCentroCusto::mostra()
{
    m_mostrando = true;
    EdtDescricaoCC->setText(m_modelo->DescricaoCentro);
    preenche(*CbOperacao, m_modelo->Operacoes, m_modelo->Operacao);
    preenche(*CbServico, m_modelo->Servicos, m_modelo->Servico);
    preenche(*CbLocalidade, m_modelo->Localidades, m_modelo->Localidade);
    preenche(*CbPeriodo, m_modelo->Periodos, m_modelo->Periodo);
    preenche(*CbOrdemCompra, m_modelo->Ordens, m_modelo->Ordem);
    // The invoice object gets the model's lot at each redraw, so it follows every choice that ends
    // in mostra.
    m_fatura.LoteCC = m_modelo->LoteCC;
    m_mostrando = false;
    // Passes the buttons' present state back in. The redraw then changes only what depends on
    // editing and on the model, such as the purchase order combo.
    Habilita(Alterar->isEnabled(), Gravar->isEnabled());
}

// The caller decides on Alterar and Gravar, and Cancelar follows Gravar. The choices ignore both
// arguments and depend on the header's edit state alone.
void TFFaturaCentroCusto::Habilita(bool podeAlterar, bool podeGravar)
{
    const bool edicao = editando();
    Alterar->setEnabled(podeAlterar);
    Gravar->setEnabled(podeGravar);
    Cancelar->setEnabled(podeGravar);
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqCC, CbOperacao, CbServico, EdtCodigoCC,
                                                             EdtDescricaoCC, CbPeriodo, CbLocalidade})
        controle->setEnabled(edicao);
    // The purchase order needs more than editing: the model must also say that an order applies to
    // the present choices.
    CbOrdemCompra->setEnabled(edicao && m_modelo->OrdemHabilitada);
}

// The value rule of the chosen service and locality becomes the invoice's; while the header is
// edited a fixed value replaces the gross total and a minimum raises a smaller one.
void TFFaturaCentroCusto::aplicaRegra()
{
    const auto& regra = m_modelo->Regra();
    if (!regra)
        return;
    // Done before the edit test, so an invoice that is only being viewed also receives its rule;
    // just the change of the total needs editing.
    m_fatura.DefineValorFixo(regra->tipo, regra->valor);
    if (!editando())
        return;
    // With a rule value of 500, type "S" turns a gross total of 450 or 600 into 500. Type "M"
    // turns 450 into 500 and leaves 600 alone. A total that already obeys the rule gives no notice
    // and no write.
    korv::db::Field& bruto = m_fatura.Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO"));
    QString aviso;
    if (regra->tipo == QLatin1String("S") && bruto.asCurrency() != regra->valor)
        aviso = QStringLiteral("Atenção: Fatura de serviço com valor fixo!\nO valor da fatura será definido automaticamente.");
    else if (regra->tipo == QLatin1String("M") && bruto.asCurrency() < regra->valor)
        aviso = QStringLiteral(
            "Atenção: Fatura de serviço com valor mínimo!\nO valor mínimo da fatura será definido automaticamente.");
    if (aviso.isEmpty())
        return;
    MensagemSistema(this, aviso, MB_ICONINFORMATION);
    bruto.setValue(QVariant::fromValue(regra->valor));
    // The net total derives from the gross one, so it is recalculated after the new gross value is
    // in the field.
    m_fatura.RecalculaLiquido();
}

void TFFaturaCentroCusto::SB_PesqCCClick()
{
    if (!editando())
        return;
    const ContextoClassificacao atual = contexto();
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Centro de Custo de Faturamento");
    config.tabela = QStringLiteral("VIEW_CENTRO_DE_CUSTO_FATURAMENTO");
    config.colunas = QStringLiteral("ID_CC_FAT, DS_CC_FAT");
    config.campos = QStringLiteral("ID_CC_FAT,DS_CC_FAT");
    config.campoChave = QStringLiteral("ID_CC_FAT");
    config.camposFiltro = {QStringLiteral("ID_GRUPO_EMPRESA"), QStringLiteral("CD_CNPJ_CPF_RAIZ")};
    config.ordem = QStringLiteral("ID_CC_FAT");
    config.retornos = {QStringLiteral("ID_CC_FAT"), QStringLiteral("DS_CC_FAT")};
    config.mostraFiltros = true;
    // Empties the shared registers, so that what is read after the dialog can only be this
    // lookup's answer.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
    dialogo->DefineEditsVisiveis({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The invoice's company group and client root: fixed.
    dialogo->FiltroEdits[0]->setText(QString::number(atual.grupo));
    // The first eight digits of a CNPJ identify the company and the rest its branch and check
    // digits: 12345678000100 gives 12345678. Centres are therefore offered for the whole company,
    // not for one branch.
    dialogo->FiltroEdits[2]->setText(atual.cnpj.left(8));
    // Slots of FiltroEdits can be null, hence the test. Disabling the boxes keeps the user within
    // this group and client.
    for (QLineEdit* filtro : dialogo->FiltroEdits)
        if (filtro)
            filtro->setEnabled(false);
    // Hides the buttons that search or clear a filter, which would otherwise get round the
    // disabled boxes.
    for (QToolButton* botao : dialogo->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SB_(Pesq|Limpa)Filtro"))))
        botao->setVisible(false);
    MostraFormulario(dialogo, true);
    bool numero = false;
    const int centro = RetornoPesquisa1.trimmed().toInt(&numero);
    korv::db::Field& campo = m_fatura.Qry_Fatura->fieldByName(QStringLiteral("ID_CC_FAT"));
    // An empty or non-numeric register clears the centre, so leaving the lookup without an answer
    // takes the centre off the invoice.
    if (numero)
        campo.setValue(centro);
    else
        campo.clear();
    // The reload reads the field just written, so the lists and choices become those of the new
    // centre.
    Atualiza();
}

void TFFaturaCentroCusto::CbOperacaoChange()
{
    m_modelo->EscolheOperacao(CbOperacao->currentText());
    // A service picked under the former operation must not survive the change; the user chooses
    // again from the new list.
    m_modelo->Servico.clear();
    mostra();
}

void TFFaturaCentroCusto::CbServicoChange()
{
    m_modelo->EscolheServico(CbServico->currentText());
    mostra();
}

void TFFaturaCentroCusto::CbLocalidadeChange()
{
    m_modelo->EscolheLocalidade(CbLocalidade->currentText());
    // Takes the order the combo shows now, before mostra refills the combo from the model.
    CbOrdemCompraChange();
    mostra();
    aplicaRegra();
}

void TFFaturaCentroCusto::CbOrdemCompraChange()
{
    // The header field may be written only while the header is in edit or insert, and not while
    // mostra is filling the combos.
    if (m_mostrando || !editando())
        return;
    // The shown text counts when the combo is usable or the list has items; otherwise the invoice
    // is left without an order.
    m_modelo->Ordem = CbOrdemCompra->isEnabled() || !m_modelo->Ordens.isEmpty() ? CbOrdemCompra->currentText() : QString();
    const int ordem = TClassificacaoFatura::IdDaOrdem(m_modelo->Ordem);
    korv::db::Field& campo = m_fatura.Qry_Fatura->fieldByName(QStringLiteral("ID_OC"));
    // An id of 0 or less means no order and is stored as null, not as 0.
    if (ordem > 0)
        campo.setValue(ordem);
    else
        campo.clear();
}

EscolhasClassificacao TFFaturaCentroCusto::Escolhas() const
{
    EscolhasClassificacao escolhas = m_modelo->Escolhas();
    // The period combo has no change handler, so its choice is not in the model and is read from
    // the control here.
    escolhas.periodo = TClassificacaoFatura::IdDoItem(CbPeriodo->currentText());
    // A period has meaning only under an operation and a service; without either of them 0 is sent
    // whatever the combo shows.
    if (m_modelo->Operacao.isEmpty() || m_modelo->Servico.isEmpty())
        escolhas.periodo = 0;
    return escolhas;
}

void TFFaturaCentroCusto::Grava(const ChaveFatura& chave, const EscolhasClassificacao& escolhas)
{
    // Group and number come from the caller's key, while status and centre are read from the
    // header dataset, so it must still be on the invoice being saved.
    const korv::db::Dataset& q = *m_fatura.Qry_Fatura;
    m_modelo->Grava(chave.grupo, chave.numero, q.fieldByName(QStringLiteral("STATUS_PCBI")).asString(),
                    inteiro(q.fieldByName(QStringLiteral("ID_CC_FAT"))), escolhas);
}
