/*
 * Keeps the option rows of one key, a service or the hub's client, as a grid in the edit panel of
 * TFCadModel. A descendant passes a Config and calls Monta once; the key then arrives through
 * DefineContexto or CarregaServico, and Recarrega is the one place that reads the list. Saving,
 * deleting and cancelling run the base action first and then read the list again. Field changes
 * made while a row is edited fill the descriptions beside them.
 */
#include "tariffs/UCadListaOpcaoServico.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "FuncaoGlobal/UGlobais.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

TCadListaOpcaoServico::TCadListaOpcaoServico(const Config& config, QWidget* parent)
    : TFCadModel(parent), m_config(config)
{
    setObjectName(config.objeto);
    setWindowTitle(config.titulo);
    Qry->setSql(config.sql);
    Stored->setProcedureName(config.procedimento);
}

void TCadListaOpcaoServico::Monta(std::vector<LinhaCampos> linhas)
{
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds, m_config.colunas);
    linhas.push_back({{.campo = QStringLiteral("LISTA"), .colunas = 6, .pronto = Grade}});
    DeclaraCampos(std::move(linhas));
    // Changes without a field, and those raised while Recarrega reads the list, are ignored: only
    // a change to a single field of the row can call for a new description. The list of
    // descriptions is looked up at each change, so entries added by CampoServico count too.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || m_recarregando)
            return;
        for (const Descricao& d : m_config.descricoes)
            if (campo->name().compare(d.campo, Qt::CaseInsensitive) == 0)
                mostraDescricao(d);
    });
    SetVar(m_config.cadastro);
    FormCreate();
    Pesquisar->setVisible(m_config.pesquisa.has_value());
    Sair->setVisible(false);
    Alterar->setVisible(m_config.permiteAlterar);
}

QWidget* TCadListaOpcaoServico::CampoServico()
{
    // Makes DS_SERVICO follow ID_SERVICO: when PesquisaServico writes an id, the handler connected
    // in Monta runs this query. The entry goes into the screen's own copy of the configuration, so
    // one call per screen is enough.
    m_config.descricoes.push_back({QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"),
                                   QStringLiteral("select ds_servico from dbo.servico where id_servico = cast(:id as integer)")});
    auto* caixa = new QWidget(Painel);
    caixa->setObjectName(QStringLiteral("Pnl_Servico"));
    auto* fila = new QHBoxLayout(caixa);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* id = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_IdServico"), QStringLiteral("ID_SERVICO"));
    // The id is not typed; it comes from the lookup button.
    id->setReadOnly(true);
    id->setMaximumWidth(70);
    fila->addWidget(id);
    auto* descricao = CriaDBEdit(caixa, ds, QStringLiteral("DbEdt_DsServico"), QStringLiteral("DS_SERVICO"));
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(descricao, 1);
    QAbstractButton* botao = CriaBotaoPesquisa(caixa, QStringLiteral("SB_PesqServico"), QStringLiteral("Pesquisa de serviços"));
    fila->addWidget(botao);
    AoClicar(botao, this, [this] { PesquisaServico(); });
    return caixa;
}

// A screen keyed by client can read its list now. One keyed by service only keeps the context, for
// the service lookup, and waits for CarregaServico. The pointer is not owned and must stay valid
// while the screen uses it.
void TCadListaOpcaoServico::DefineContexto(ContextoServicos* contexto)
{
    m_contexto = contexto;
    if (m_config.porCliente)
        Recarrega();
}

void TCadListaOpcaoServico::CarregaServico(int idServico, const QString& /*descricao*/)
{
    m_servico = idServico;
    Recarrega();
}

void TCadListaOpcaoServico::showEvent(QShowEvent* event)
{
    TFCadModel::showEvent(event);
    // The hub's client may have changed since the list was read. A show handler must not let an
    // error out into the event loop: the clerk is told instead.
    if (m_config.porCliente && Qry->state() == DatasetState::Browse)
        ExecutaAcao(this, [this] { Recarrega(); });
}

void TCadListaOpcaoServico::Recarrega()
{
    // The key is passed as text in both cases: the client's tax id, or the service number, so
    // service 42 gives "42".
    const QString chave = m_config.porCliente ? (m_contexto ? m_contexto->Cnpj() : QString())
                                              : QString::number(m_servico);
    m_recarregando = true;
    AbreTabelaSimplesPorChave(*Qry, ds, chave);
    m_recarregando = false;
    // Comes before the test below, so that refreshing the buttons cannot turn Incluir back on for
    // an unsaved service.
    Botoes();
    // A service record not saved yet has no rows to keep.
    if (!m_config.porCliente && m_servico == 0)
        Incluir->setEnabled(false);
}

// The values come in the order of `m_config.chaves`, the order in which recarregaEm joins the
// names: keys A and B give "A;B" with the values of A and B.
QVariantList TCadListaOpcaoServico::chavesAtuais() const
{
    QVariantList valores;
    for (const QString& campo : m_config.chaves)
        valores << Qry->fieldByName(campo).value();
    return valores;
}

void TCadListaOpcaoServico::recarregaEm(const QVariantList& chaves)
{
    Recarrega();
    if (!chaves.isEmpty() && Qry->isActive() && !Qry->isEmpty())
        Qry->locate(m_config.chaves.join(u';'), chaves);
}

void TCadListaOpcaoServico::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The state is tested because the row gets its service only if the base really started an
    // insert. In a screen keyed by client no service is implied, so none is filled in.
    if (Qry->state() == DatasetState::Insert && !m_config.porCliente)
        Qry->fieldByName(QStringLiteral("ID_SERVICO")).setValue(m_servico);
}

void TCadListaOpcaoServico::GravarClick()
{
    // Brings what is still in the controls into the record, so that the keys read next are the
    // ones typed. They are taken before the save because the reload afterwards loses the current
    // row.
    Qry->updateRecord();
    const QVariantList chaves = chavesAtuais();
    TFCadModel::GravarClick();
    recarregaEm(chaves);
}

void TCadListaOpcaoServico::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    Recarrega();
}

// The row being typed is dropped: the list is read again.
void TCadListaOpcaoServico::CancelarClick()
{
    TFCadModel::CancelarClick();
    Recarrega();
}

void TCadListaOpcaoServico::PesquisarClick()
{
    if (!m_config.pesquisa || EmEdicao(*Qry))
        return;
    const Pesquisa& pesquisa = *m_config.pesquisa;
    // Clears the registers first, so that an empty first register after the dialog means nothing
    // was chosen rather than showing an earlier result. Only 1 to 7 are cleared, so `campos`
    // should not name more than seven fields.
    LimpaRetornoPesquisa(1, 7);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The block ends the busy cursor before the modal dialog opens.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(this, pesquisa.config);
        dialogo->DefineEditsVisiveis(pesquisa.rotulos);
        if (pesquisa.filtraCliente)
            dialogo->edtFiltro1()->setText(m_contexto ? m_contexto->Cnpj() : QString());
    }
    MostraFormulario(dialogo, true);
    if (RetornoPesquisa1.trimmed().isEmpty())
        return;
    // The row found is shown in the list, read again first (it may be new since it was read).
    QVariantList valores;
    // Register i + 1 belongs to `campos[i]`: with fields A and B, register 1 is the value of A and
    // register 2 that of B, matching the "A;B" given to locate.
    for (int i = 0; i < pesquisa.campos.size(); ++i)
        valores << RetornoPesquisa(i + 1).trimmed();
    Recarrega();
    if (Qry->isActive() && !Qry->isEmpty())
        Qry->locate(pesquisa.campos.join(u';'), valores);
}

void TCadListaOpcaoServico::PesquisaServico()
{
    if (!EmEdicao(*Qry))
        return;
    // Writing ID_SERVICO is enough: the change itself brings the description, through
    // mostraDescricao.
    GravaRetorno(*Qry, QStringLiteral("ID_SERVICO"),
                 PesquisaServicosCliente(this, m_contexto, {QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO")},
                                         false));
}

// Writes into the current row, hence the test for editing. An empty value runs no query and clears
// the description, as does a query that finds nothing. Text equal to the current one is not
// written again, which avoids a needless field change.
void TCadListaOpcaoServico::mostraDescricao(const Descricao& descricao)
{
    if (!EmEdicao(*Qry))
        return;
    const QString valor = CampoAtual(*Qry, descricao.campo).trimmed();
    const korv::db::Variant texto = valor.isEmpty() ? korv::db::Variant()
                                                    : Qry->connection()->queryValue(descricao.sql, {valor});
    korv::db::Field& campo = Qry->fieldByName(descricao.campoDescricao);
    if (korv::db::isNullValue(texto))
        campo.clear();
    else if (campo.asString() != korv::db::valueToString(texto))
        campo.setValue(texto);
}

korv::ui::DBRadioGroup* CriaRadioOpcao(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                                       const QString& titulo, const QString& campo,
                                       const std::vector<std::pair<QString, QString>>& itens)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    QStringList legendas;
    QStringList valores;
    // Splits the pairs into two parallel lists, since setItems matches caption and stored value by
    // position.
    for (const auto& [legenda, valor] : itens) {
        legendas << legenda;
        valores << valor;
    }
    grupo->setItems(legendas, valores);
    grupo->bind(ds, campo);
    return grupo;
}

QPushButton* TCadListaOpcaoServico::AcrescentaBotao(const QString& nome, const QString& legenda, const QString& dica,
                                                    std::function<void()> acao)
{
    auto* botao = new QPushButton(legenda, ToolBar);
    botao->setObjectName(nome);
    botao->setToolTip(dica);
    // Inserts before the last action of the bar: with 9 actions, before index 8. Buttons added one
    // after another therefore keep their order, and the last action stays last.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), botao);
    AoClicar(botao, this, std::move(acao));
    m_botoes.push_back(botao);
    // Gives the button the right state at once; later changes reach it through HabilitaCampos.
    botao->setEnabled(!EmEdicao(*Qry));
    return botao;
}

void TCadListaOpcaoServico::HabilitaCampos(bool habilitado)
{
    // Only the row's fields follow the edit; the list and the screen's own buttons are for
    // browsing.
    HabilitaControles(Painel, habilitado);
    // Has to follow the call above, because the grid lives in Painel and would otherwise follow
    // the fields. Locking it during an edit keeps the clerk from moving to another row. The
    // pointer is null until Monta creates the grid.
    if (Grade)
        Grade->setEnabled(!habilitado);
    for (QPushButton* botao : m_botoes)
        botao->setEnabled(!habilitado);
}
