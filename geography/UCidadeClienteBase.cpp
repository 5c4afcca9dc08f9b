/*
 * Runs a family of screens that keep one value for a client in a city, or for a client between an
 * origin and a destination city; ConfigCidadeCliente chooses the table, the kind of value and the
 * texts. QryCli lists the rules of the city in m_cidade, and the two keys of its current row open
 * the full rule in Qry. Combo boxes are not bound to fields, so mostraCombos and gravaCombos carry
 * their values from and to Qry. Saving, deleting, cancelling and importing lead back to abreLista,
 * which rereads the list and then shows its current rule.
 */
#include "geography/UCidadeClienteBase.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "geography/UExcluiPrazos.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {

// The order of the items carries meaning: the code reads and sets positions 0 and 1, never the
// texts, so reordering a list would change what is saved.
QComboBox* combo(QWidget* pai, const QString& nome, std::initializer_list<const char*> itens)
{
    auto* caixa = new QComboBox(pai);
    caixa->setObjectName(nome);
    for (const char* item : itens)
        caixa->addItem(QString::fromUtf8(item));
    return caixa;
}

// The list query selects this column under the alias "valor", so one grid layout can serve the
// three kinds of value. Redespacho leaves the switch and uses the last return, which also gives
// the function a result on every path.
QString colunaValor(ValorCidadeCliente valor)
{
    switch (valor) {
    case ValorCidadeCliente::Localidade:
        return QStringLiteral("LOCALIZACAO");
    case ValorCidadeCliente::SiglaAerea:
        return QStringLiteral("SIG_SIGLAAEREA");
    case ValorCidadeCliente::Redespacho:
        break;
    }
    return QStringLiteral("REDESPACHO");
}

}  // namespace

// The query, procedure and controls are prepared by montaTela before SetVar and FormCreate run,
// and Alterar is hidden last, once the form is set up.
TFCadCidadeClienteBase::TFCadCidadeClienteBase(const ConfigCidadeCliente& config, QWidget* parent)
    : TFCadModel(parent), m_config(config)
{
    montaTela();
    // A rule has a two-part key, hence chaveSimples = false and two return parameters. The first
    // is the city; the exception procedure for Localidade calls it @RET_COD_CIDADE_ORIGEM, the
    // others @RET_COD_CIDADE. The second is the client or, for an exception, destination and
    // client joined.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Cidade",
            .nivel4 = m_config.nivel4,
            .paramRetorno1 = m_config.excecao && m_config.valor == ValorCidadeCliente::Localidade
                                 ? QStringLiteral("@RET_COD_CIDADE_ORIGEM")
                                 : QStringLiteral("@RET_COD_CIDADE"),
            .paramRetorno2 = m_config.excecao ? QStringLiteral("@RET_CHAVE_EXCECAO") : QStringLiteral("@RET_COD_CNPJ_CPF"),
            .chaveSimples = false,
            .tipoMotivo = 0});
    FormCreate();
    if (m_config.semAlterar)
        Alterar->hide();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadCidadeClienteBase::montaTela()
{
    setObjectName(m_config.objeto);
    setWindowTitle(m_config.titulo);
    const QString valor = colunaValor(m_config.valor);
    if (m_config.excecao) {
        // An exception has three key columns, but the screen works with two keys. The destination
        // and the client are therefore joined with a bar: origin 10, destination 25 and client 123
        // give the keys "10" and "25|123". The same expression stands in the select list and in
        // the condition, and in the list query below; all must stay equal or a listed row will not
        // open.
        Qry->setSql(QStringLiteral(
            "select e.*, e.cod_cidade_destino || '|' || e.cod_cnpj_cpf as chave_excecao, c.nome as nome_cliente, "
            "o.descricao as nome_cidade_origem, d.descricao as nome_cidade_destino from dbo.%1 e "
            "left join dbo.cliente c on c.codigo_cnpj_cpf = e.cod_cnpj_cpf "
            "left join dbo.cidade o on o.codigo = e.cod_cidade_origem "
            "left join dbo.cidade d on d.codigo = e.cod_cidade_destino "
            "where e.cod_cidade_origem = :cod_cidade_origem "
            "and e.cod_cidade_destino || '|' || e.cod_cnpj_cpf = :chave_excecao")
                        .arg(m_config.tabela));
        // The origin city is joined strictly, whereas a missing destination or client leaves the
        // row in the list with empty names. The three texts go into one arg call, which replaces
        // them in a single pass, so a percent sign inside one of them is not taken for a
        // placeholder.
        QryCli = new korv::db::Dataset(
            Qry->connection(),
            QStringLiteral("select e.cod_cidade_origem, e.cod_cidade_destino, e.cod_cnpj_cpf, e.%1 as valor, "
                           "o.descricao as dsc_org, o.sig_estado as uf_org, d.descricao as dsc_dst, "
                           "d.sig_estado as uf_dst, c.nome, e.cod_cidade_destino || '|' || e.cod_cnpj_cpf as chave_excecao "
                           "from dbo.%2 e join dbo.cidade o on o.codigo = e.cod_cidade_origem "
                           "left join dbo.cidade d on d.codigo = e.cod_cidade_destino "
                           "left join dbo.cliente c on c.codigo_cnpj_cpf = e.cod_cnpj_cpf "
                           "where e.cod_cidade_origem = :cidade order by %3")
                .arg(valor.toLower(), m_config.tabela, m_config.ordemLista),
            this);
    } else {
        // The plain rule is already identified by city and client, so no joined key is needed. The
        // names come from left joins, so a rule still opens when its client or city has no record.
        Qry->setSql(QStringLiteral("select r.*, c.nome as nome_cliente, d.descricao as nome_cidade from dbo.%1 r "
                                   "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
                                   "left join dbo.cidade d on d.codigo = r.cod_cidade "
                                   "where r.cod_cidade = :cod_cidade and r.cod_cnpj_cpf = :cod_cnpj_cpf")
                        .arg(m_config.tabela));
        QryCli = new korv::db::Dataset(
            Qry->connection(),
            QStringLiteral("select r.cod_cidade, r.cod_cnpj_cpf, r.%1 as valor, c.nome, d.descricao, d.sig_estado "
                           "from dbo.%2 r join dbo.cidade d on d.codigo = r.cod_cidade "
                           "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
                           "where r.cod_cidade = :cidade order by %3")
                .arg(valor.toLower(), m_config.tabela, m_config.ordemLista),
            this);
    }
    QryCli->setObjectName(QStringLiteral("QryCli"));
    Stored->setProcedureName(m_config.procedimento);

    auto* dsCli = new korv::ui::DataSource(QryCli, this);
    GrdCli = CriaGradeLista(Painel, m_config.excecao ? QStringLiteral("GrdCliExc") : QStringLiteral("GrdCli"), dsCli,
                            m_config.colunas);
    // A notice without a field is taken as a move to another row, and opens that row's rule.
    // m_movendoLista silences this while the code itself moves through the list; otherwise a rule
    // would be opened for each row passed.
    connect(dsCli, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo && !m_movendoLista)
            ExecutaAcao(this, [this] { mostraLinhaDaLista(); });
    });
    connect(GrdCli, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { GrdCliDblClick(); }); });

    SB_PesqCidade1 = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCidade1"), QStringLiteral("Pesquisa de Cidade"));
    AoClicar(SB_PesqCidade1, this, [this] { SB_PesqCidadeClick(false); });
    SB_PesqCliente = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCliente"), QStringLiteral("Pesquisa de Cliente"));
    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });

    const auto leitura = TipoCampo::Leitura;
    std::vector<LinhaCampos> linhas;
    if (m_config.excecao) {
        // This button exists in exception screens alone and fills the destination; SB_PesqCidade1
        // fills the origin, or the single city of a plain rule.
        SB_PesqCidade = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCidade"), QStringLiteral("Pesquisa de Cidade"));
        AoClicar(SB_PesqCidade, this, [this] { SB_PesqCidadeClick(true); });
        linhas.push_back({{.campo = "COD_CIDADE_ORIGEM", .rotulo = "Origem", .tipo = leitura, .obrigatorio = true,
                           .nome = "DbEdt_Origem", .largura = 8},
                          {.campo = "SB_PESQCIDADE1", .rotulo = "", .pronto = SB_PesqCidade1},
                          {.campo = "NOME_CIDADE_ORIGEM", .rotulo = "Nome da Cidade Origem da Exceção", .tipo = leitura,
                           .colunas = 2}});
        linhas.push_back({{.campo = "COD_CIDADE_DESTINO", .rotulo = "Destino", .tipo = leitura, .obrigatorio = true,
                           .nome = "DbEdt_Destino", .largura = 8},
                          {.campo = "SB_PESQCIDADE", .rotulo = "", .pronto = SB_PesqCidade},
                          {.campo = "NOME_CIDADE_DESTINO", .rotulo = "Nome da Cidade Destino da Exceção", .tipo = leitura,
                           .colunas = 2}});
    } else {
        linhas.push_back({{.campo = "COD_CIDADE", .rotulo = "Cidade", .tipo = leitura, .obrigatorio = true,
                           .nome = "DbEdt_CodCidade", .largura = 8},
                          {.campo = "SB_PESQCIDADE1", .rotulo = "", .pronto = SB_PesqCidade1},
                          {.campo = "NOME_CIDADE", .rotulo = "Nome da Cidade", .tipo = leitura, .colunas = 2}});
    }
    linhas.push_back({{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ/CPF", .tipo = leitura, .obrigatorio = true,
                       .nome = "DbEdt_Cnpj", .largura = 15},
                      {.campo = "SB_PESQCLIENTE", .rotulo = "", .pronto = SB_PesqCliente},
                      {.campo = "NOME_CLIENTE", .rotulo = "Razão Social", .tipo = leitura, .colunas = 2}});
    // The airport code is an ordinary field with its own search. The other two kinds are fixed
    // choices in a combo, so cbValor is created for them and must not be used when the value is
    // SiglaAerea.
    LinhaCampos linhaValor;
    if (m_config.valor == ValorCidadeCliente::SiglaAerea) {
        linhaValor.push_back({.campo = "SIG_SIGLAAEREA", .rotulo = "Sigla Aérea", .tipo = leitura, .obrigatorio = true,
                              .nome = "EdtSigAerea", .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"});
    } else if (m_config.valor == ValorCidadeCliente::Localidade) {
        cbValor = combo(Painel, QStringLiteral("cbLocalidade"), {"Capital", "Interior"});
        linhaValor.push_back({.campo = "CB_LOCALIDADE", .rotulo = "Localização", .pronto = cbValor});
    } else {
        cbValor = combo(Painel, QStringLiteral("cbRedespacho"), {"Não", "Sim"});
        linhaValor.push_back({.campo = "CB_REDESPACHO", .rotulo = "Redespacho", .pronto = cbValor});
    }
    // The three criteria combos are created under this flag, and mostraCombos and gravaCombos test
    // the same flag before touching them.
    if (m_config.criterios) {
        cbCriterioOrigem = combo(Painel, QStringLiteral("cbCriterioOrigem"), {"Igual", "Diferente"});
        cbCriterioDestino = combo(Painel, QStringLiteral("cbCriterioDestino"), {"Igual", "Diferente"});
        cbAplicaDestino = combo(Painel, QStringLiteral("cbAplicaDestino"), {"Não", "Sim"});
        linhaValor.push_back({.campo = "CB_CRITERIO_ORIGEM", .rotulo = "Critério Origem", .pronto = cbCriterioOrigem});
        linhaValor.push_back({.campo = "CB_CRITERIO_DESTINO", .rotulo = "Critério Destino", .pronto = cbCriterioDestino});
        linhaValor.push_back({.campo = "CB_APLICA_DESTINO", .rotulo = "Aplica no Destino", .pronto = cbAplicaDestino});
    }
    linhas.push_back(linhaValor);
    linhas.push_back({{.campo = "USUARIO", .rotulo = "Responsável", .tipo = leitura, .largura = 12},
                      {.campo = "DATA_HORA", .rotulo = "", .tipo = leitura, .largura = 18}});
    linhas.push_back({{.campo = "LISTA", .rotulo = "", .colunas = 4, .pronto = GrdCli}});
    // Every ready widget named in the rows, GrdCli included, has to be created before this call.
    DeclaraCampos(std::move(linhas));

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraCombos(); });
    // Notices about a single field are ignored, because during editing the combos hold choices
    // that Qry does not have yet. Without the test, picking "Sim" and then searching for a client
    // would set the combo back to the stored "Não".
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraCombos();
    });

    excluirVigencia = BotaoAntesDeSair(this, QStringLiteral("excluirVigencia"), QStringLiteral("Excluir Tudo"));
    AoClicar(excluirVigencia, this, [this] { excluirVigenciaClick(); });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });
}

// The base class goes first and the grid is set afterwards, so the lock on the list has the last
// word.
void TFCadCidadeClienteBase::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The list is locked while a rule is typed: the rule being changed is the one shown.
    GrdCli->setEnabled(!EmEdicao(*Qry));
}

// ---- The list and the rule shown ------------------------------------------------------------------

QStringList TFCadCidadeClienteBase::chavesDaLinha(const korv::db::Dataset& dados) const
{
    // Works on both Qry and QryCli because each of them selects the key columns under the same
    // names. The result has either two keys, city first, or none when there is no row.
    if (!dados.isActive() || dados.isEmpty())
        return {};
    if (m_config.excecao)
        return {CampoAtual(dados, QStringLiteral("COD_CIDADE_ORIGEM")), CampoAtual(dados, QStringLiteral("CHAVE_EXCECAO"))};
    return {CampoAtual(dados, QStringLiteral("COD_CIDADE")), CampoAtual(dados, QStringLiteral("COD_CNPJ_CPF"))};
}

// Rereads the list and tries to return to the rule that was on display. The second key is enough
// to find it, since all rows belong to one city. With m_cidade at 0 no city has been chosen, and
// the list stays closed.
void TFCadCidadeClienteBase::abreLista()
{
    // During editing the keys in Qry may be half typed, so no row is looked for.
    const QStringList mostrada = EmEdicao(*Qry) ? QStringList{} : chavesDaLinha(*Qry);
    m_movendoLista = true;
    QryCli->close();
    if (m_cidade != 0) {
        QryCli->setParamValues({m_cidade});
        QryCli->open();
        if (mostrada.size() == 2)
            QryCli->locate(m_config.excecao ? QStringLiteral("CHAVE_EXCECAO") : QStringLiteral("COD_CNPJ_CPF"),
                           mostrada.value(1));
    }
    m_movendoLista = false;
    // One explicit call replaces the row notices that were silenced during the reload, and it also
    // covers an empty or closed list.
    mostraLinhaDaLista();
}

// Does nothing while a rule is being edited, so a move in the list cannot replace what is being
// typed. An empty list passes an empty set of keys.
void TFCadCidadeClienteBase::mostraLinhaDaLista()
{
    if (EmEdicao(*Qry))
        return;
    Editor().abrePorChaves(chavesDaLinha(*QryCli));
    Botoes();
}

// A new rule or an empty screen shows the defaults: first item for the value, "Igual" for both
// criteria and "Sim" for applying to the destination.
void TFCadCidadeClienteBase::mostraCombos()
{
    const bool comLinha = Qry->isActive() && !Qry->isEmpty() && Qry->state() != DatasetState::Insert;
    const auto texto = [this, comLinha](const QString& campo) {
        return comLinha ? CampoAtual(*Qry, campo).trimmed() : QString();
    };
    // A null mark counts as not filled in and takes the default: a row with null in
    // APLICA_ORIGEM_DESTINO shows "Sim", and one with null in CRITERIO_INVERSO_ORIGEM shows
    // "Igual".
    const auto marca = [this, comLinha](const QString& campo, bool padrao) {
        if (!comLinha || Qry->fieldByName(campo).isNull())
            return padrao;
        return Qry->fieldByName(campo).asBoolean();
    };
    if (m_config.valor == ValorCidadeCliente::Localidade)
        // Anything kept other than capital shows as interior.
        cbValor->setCurrentIndex(comLinha && texto(QStringLiteral("LOCALIZACAO")) != QLatin1String("C") ? 1 : 0);
    else if (m_config.valor == ValorCidadeCliente::Redespacho)
        cbValor->setCurrentIndex(texto(QStringLiteral("REDESPACHO")) == QLatin1String("S") ? 1 : 0);
    if (m_config.criterios) {
        cbCriterioOrigem->setCurrentIndex(marca(QStringLiteral("CRITERIO_INVERSO_ORIGEM"), false) ? 1 : 0);
        cbCriterioDestino->setCurrentIndex(marca(QStringLiteral("CRITERIO_INVERSO_DESTINO"), false) ? 1 : 0);
        cbAplicaDestino->setCurrentIndex(marca(QStringLiteral("APLICA_ORIGEM_DESTINO"), true) ? 1 : 0);
    }
}

// The reverse of mostraCombos, to be called with Qry in editing. Position 1 becomes "I" or "S" and
// position 0 "C" or "N"; for the criteria, position 1 ("Diferente" or "Sim") becomes true. The
// airport code needs nothing here because its field belongs to the form.
void TFCadCidadeClienteBase::gravaCombos()
{
    if (m_config.valor == ValorCidadeCliente::Localidade)
        Qry->fieldByName(QStringLiteral("LOCALIZACAO"))
            .setAsString(cbValor->currentIndex() == 1 ? QStringLiteral("I") : QStringLiteral("C"));
    else if (m_config.valor == ValorCidadeCliente::Redespacho)
        Qry->fieldByName(QStringLiteral("REDESPACHO"))
            .setAsString(cbValor->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("N"));
    if (m_config.criterios) {
        Qry->fieldByName(QStringLiteral("CRITERIO_INVERSO_ORIGEM")).setAsBoolean(cbCriterioOrigem->currentIndex() == 1);
        Qry->fieldByName(QStringLiteral("CRITERIO_INVERSO_DESTINO")).setAsBoolean(cbCriterioDestino->currentIndex() == 1);
        Qry->fieldByName(QStringLiteral("APLICA_ORIGEM_DESTINO")).setAsBoolean(cbAplicaDestino->currentIndex() == 1);
    }
}

// ---- Actions --------------------------------------------------------------------------------

void TFCadCidadeClienteBase::PesquisarClick()
{
    // The rule and the list are cleared before the search opens, so leaving it without a choice
    // gives an empty screen. It also means abreLista finds no earlier rule in Qry and does not
    // look for the old client in the new city.
    Editor().abrePorChaves({});
    QryCli->close();
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    if (!codigo.isEmpty()) {
        m_cidade = codigo.toInt();
        abreLista();
    }
    Botoes();
}

// The combos are reset after the base class has begun the new rule. The city search then opens by
// itself, unless PulaPesquisaInclusao was raised; that flag is lowered here and so counts for one
// inclusion.
void TFCadCidadeClienteBase::IncluirClick()
{
    TFCadModel::IncluirClick();
    mostraCombos();
    if (PulaPesquisaInclusao)
        PulaPesquisaInclusao = false;
    else
        SB_PesqCidadeClick(false);
}

void TFCadCidadeClienteBase::SB_PesqCidadeClick(bool destino)
{
    if (!EmEdicao(*Qry))
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    const QString campo = destino ? QStringLiteral("COD_CIDADE_DESTINO") : campoCidade();
    const QString nome = destino ? QStringLiteral("NOME_CIDADE_DESTINO")
                                 : (m_config.excecao ? QStringLiteral("NOME_CIDADE_ORIGEM") : QStringLiteral("NOME_CIDADE"));
    // An empty answer clears both the code and the name, so the two never disagree, but it also
    // removes a city chosen earlier.
    if (codigo.isEmpty()) {
        Qry->fieldByName(campo).clear();
        Qry->fieldByName(nome).clear();
        return;
    }
    Qry->fieldByName(campo).setAsInteger(codigo.toInt());
    // RetornoPesquisa2 holds the second value of the last search, so it must be read before
    // another search is opened.
    Qry->fieldByName(nome).setAsString(RetornoPesquisa2);
}

// Code and name are written as a pair. The name is taken from RetornoPesquisa2 just when a client
// came back; otherwise it is emptied too.
void TFCadCidadeClienteBase::SB_PesqClienteClick()
{
    if (!EmEdicao(*Qry))
        return;
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF"), cnpj);
    GravaRetorno(*Qry, QStringLiteral("NOME_CLIENTE"), cnpj.isEmpty() ? QString() : RetornoPesquisa2);
}

// The combos must reach the fields before the base class saves, or their choices would be lost.
// Afterwards the list moves to the city of the saved rule: with city 10 listed and a rule saved
// for city 25, it shows city 25. If there are no saved keys the city becomes 0 and the list
// closes.
void TFCadCidadeClienteBase::GravarClick()
{
    if (EmEdicao(*Qry))
        gravaCombos();
    TFCadModel::GravarClick();
    m_cidade = Editor().chavesGravadas().value(0).toInt();
    abreLista();
}

// A refused question leaves the list and the rule as they were; after a deletion the list is read
// again.
void TFCadCidadeClienteBase::ExcluirClick()
{
    if (!ExcluiComPergunta(m_config.perguntaExclusao))
        return;
    abreLista();
}

// The edit is ended first, since abreLista shows no rule while Qry is still in editing.
void TFCadCidadeClienteBase::CancelarClick()
{
    TFCadModel::CancelarClick();
    abreLista();
}

void TFCadCidadeClienteBase::excluirVigenciaClick()
{
    // The client of the list's row: the rule shown, or the one selected before a new rule began.
    const QString cnpj = CampoAtual(*QryCli, QStringLiteral("COD_CNPJ_CPF")).trimmed();
    if (cnpj.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Escolha na lista o cliente cujas regras serão excluídas."), MB_ICONWARNING);
        return;
    }
    // The client was read above, before the edit is dropped. Leaving the edit also allows
    // abreLista to show a rule at the end.
    if (EmEdicao(*Qry))
        Editor().cancelar();
    // "No" is the default button, so pressing Enter by habit deletes nothing.
    const auto confirma = [this](const QString& pergunta) {
        return MensagemSistema(this, pergunta, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    // For Localidade there are two separate questions, type "X" for interior and "Y" for capital,
    // and one, both or neither may be accepted. The other kinds ask once, with the configured
    // text, and use "X".
    if (m_config.valor == ValorCidadeCliente::Localidade) {
        if (confirma(QStringLiteral("Confirma exclusão de todos os ítens com o CNPJ Selecionado do (INTERIOR)?")))
            excluiDoCliente(QStringLiteral("X"), cnpj);
        if (confirma(QStringLiteral("Confirma exclusão de todos os ítens com o CNPJ Selecionado da (CAPITAL)")))
            excluiDoCliente(QStringLiteral("Y"), cnpj);
    } else if (confirma(m_config.perguntaExclusaoTotal)) {
        excluiDoCliente(QStringLiteral("X"), cnpj);
    }
    abreLista();
}

// Stored is the same procedure object that the screen is configured with, so each parameter is set
// again and no value is left from an earlier call. The client is the one key sent. Testing the
// beginning of the name covers both @RET_COD_CIDADE and @RET_COD_CIDADE_ORIGEM, which receive 0;
// the rest become null.
void TFCadCidadeClienteBase::excluiDoCliente(const QString& tipo, const QString& cnpj)
{
    Stored->close();
    for (korv::db::Param& param : Stored->parameters()) {
        const QString nome = param.name.toUpper();
        if (nome == QLatin1String("@TIPO"))
            param.value = tipo;
        else if (nome == QLatin1String("@COD_CNPJ_CPF"))
            param.value = cnpj;
        else if (nome.startsWith(QLatin1String("@RET_COD_CIDADE")))
            param.value = 0;
        else
            param.value = korv::db::Variant();
    }
    Stored->execute();
}

// The list is read again when the import reports success, and keeps the city already chosen.
void TFCadCidadeClienteBase::ImportarClick()
{
    if (ImportaPlanilhaTela(this, *Qry->connection(), m_config.importacao))
        abreLista();
}

// Moves the list to the first row whose search column begins with the typed text. Screens without
// colunaBusca do not offer this.
void TFCadCidadeClienteBase::GrdCliDblClick()
{
    if (m_config.colunaBusca.isEmpty() || !QryCli->isActive() || QryCli->isEmpty())
        return;
    const std::optional<QString> resposta =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Pesquisar"), m_config.promptBusca);
    // A cancelled dialog and a blank answer both end here, without moving the list.
    const QString busca = resposta.value_or(QString()).trimmed();
    if (busca.isEmpty())
        return;
    m_movendoLista = true;
    bool achou = false;
    for (QryCli->first(); !QryCli->eof(); QryCli->next()) {
        const QString valor = CampoAtual(*QryCli, m_config.colunaBusca);
        // Compares just as many characters as were typed, ignoring case: "sil" finds "SILVA" but
        // not "DA SILVA". The walk starts at the first row each time, so repeating a search stops
        // at the same row.
        if (valor.left(busca.size()).compare(busca, Qt::CaseInsensitive) == 0) {
            achou = true;
            break;
        }
    }
    // Without a match the walk has run past the end, so the list goes back to its first row.
    if (!achou)
        QryCli->first();
    m_movendoLista = false;
    // The notices of the walk were silenced, so the row it stopped on has to be opened here.
    mostraLinhaDaLista();
}
