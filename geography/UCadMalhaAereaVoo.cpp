/*
 * Maintains the flights of the air network, one record at a time by id_voo. Bound edits write
 * straight to the dataset, but the four code combos do not: mostraVoo selects their codes when a
 * flight is read, and GravarClick copies them back into the fields before the base class saves.
 * Carrier name, working hours, closing mode, connection and service are read-only text, looked up
 * from the record or the combos by the mostra methods. Lookups answer through the shared
 * RetornoPesquisa variables, so these are read before another lookup runs.
 */
#include "geography/UCadMalhaAereaVoo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UComboGeral.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UMalhaAereaComum.h"
#include "geography/URelOrientacaoEmbarque.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {

// Id first and text second, the same shape as the other code lists. The id also breaks ties, so
// two closings at the same hour keep a stable order.
const QString kSqlFechamentos = QStringLiteral(
    "select id_fechamento, hr_fechamento from dbo.malha_aerea_fechamento order by hr_fechamento, id_fechamento");

// Builds a read-only edit that is not bound to the dataset: its text changes when one of the
// mostra or click methods sets it. The parent widget owns it.
QLineEdit* leitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

TFCadMalhaAereaVoo::TFCadMalhaAereaVoo(QWidget* parent) : TFCadModel(parent)
{
    // The controls have to exist before FormCreate, since HabilitaCampos uses GB_Conexao,
    // Responsaveis and Btn_Planilha, which are created in montaTela.
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Embarques", .paramRetorno1 = "@RET_ID_VOO", .tipoMotivo = 0});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadMalhaAereaVoo::montaTela()
{
    setObjectName(QStringLiteral("FCadMalhaAereaVoo"));
    setWindowTitle(QStringLiteral("Cadastro de Embarques"));
    // Selecting the full row lets valor read columns that have no edit of their own, such as
    // ID_CONEXAO, ID_SERVICO and TP_SERVICO.
    Qry->setSql(QStringLiteral("select * from dbo.malha_aerea_voo where id_voo = :id_voo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MALHA_AEREA_VOO"));

    auto* dados = new QWidget(Painel);
    Edt_NomeTransportadora = leitura(dados, QStringLiteral("Edt_NomeTransportadora"));
    Edt_ExpedienteOrigemIni = leitura(dados, QStringLiteral("Edt_ExpedienteOrigemIni"));
    Edt_ExpedienteOrigemFim = leitura(dados, QStringLiteral("Edt_ExpedienteOrigemFim"));
    Edt_ExpedienteDestinoIni = leitura(dados, QStringLiteral("Edt_ExpedienteDestinoIni"));
    Edt_ExpedienteDestinoFim = leitura(dados, QStringLiteral("Edt_ExpedienteDestinoFim"));
    Edt_SefazIni = leitura(dados, QStringLiteral("Edt_SefazIni"));
    Edt_SefazFim = leitura(dados, QStringLiteral("Edt_SefazFim"));
    auto* botoesOrigem = new QWidget(dados);
    auto* botoesDestino = new QWidget(dados);
    // Builds the same row of buttons and hours twice, once for each end of the flight. The side is
    // appended to the object names, giving SB_PesqViaOrigem and SB_PesqViaDestino, and the SEFAZ
    // hours join the destination row alone.
    for (const bool origem : {true, false}) {
        QWidget* caixa = origem ? botoesOrigem : botoesDestino;
        const QString lado = origem ? QStringLiteral("Origem") : QStringLiteral("Destino");
        auto* linha = new QHBoxLayout(caixa);
        linha->setContentsMargins(0, 0, 0, 0);
        auto* pesquisa = CriaBotaoPesquisa(caixa, QStringLiteral("SB_PesqVia") + lado, QStringLiteral("Pesquisa de vias"));
        // origem is captured by value because the loop variable is gone by the time the button is
        // clicked.
        AoClicar(pesquisa, this, [this, origem] { SB_ViaClick(origem); });
        linha->addWidget(pesquisa);
        linha->addWidget(botaoTela(caixa, QStringLiteral("SB_CadVia") + lado, QStringLiteral("TFCadMalhaAereaVia"),
                                   QStringLiteral("Cadastro de vias")));
        linha->addWidget(botaoTela(caixa, QStringLiteral("SB_CadViaTransportadora") + lado,
                                   QStringLiteral("TFCadMalhaAereaViaTransportadora"),
                                   QStringLiteral("Horários das transportadoras na via")));
        linha->addWidget(origem ? Edt_ExpedienteOrigemIni : Edt_ExpedienteDestinoIni);
        linha->addWidget(origem ? Edt_ExpedienteOrigemFim : Edt_ExpedienteDestinoFim);
        if (!origem) {
            linha->addWidget(Edt_SefazIni);
            linha->addWidget(Edt_SefazFim);
        }
    }
    auto* pesquisaCia = CriaBotaoPesquisa(dados, QStringLiteral("SB_Transportadora"), QStringLiteral("Pesquisa de transportadoras"));
    AoClicar(pesquisaCia, this, [this] { SB_TransportadoraClick(); });

    // Entries with .pronto place widgets that are already built. montaListas and montaConexao run
    // while this argument is being put together, so the combos and GB_Conexao exist before
    // DeclaraCampos starts.
    DeclaraCampos(
        {{{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora / Compania Aérea", .obrigatorio = true,
           .nome = "DbEdt_Transportadora", .largura = 4},
          {.campo = "SB_TRANSPORTADORA", .rotulo = "", .pronto = pesquisaCia},
          {.campo = "NOME_TRANSPORTADORA", .rotulo = "", .colunas = 2, .pronto = Edt_NomeTransportadora},
          {.campo = "NR_VOO", .rotulo = "Número Vôo", .obrigatorio = true, .nome = "DbEdt_NrVoo", .largura = 7}},
         {{.campo = "SIG_VIA_ORIGEM", .rotulo = "Via Origem", .obrigatorio = true, .nome = "DbEdt_ViaOrigem", .largura = 4},
          {.campo = "EXPEDIENTE_ORIGEM", .rotulo = "Expediente", .colunas = 3, .pronto = botoesOrigem}},
         {{.campo = "SIG_VIA_DESTINO", .rotulo = "Via Destino", .obrigatorio = true, .nome = "DbEdt_ViaDestino", .largura = 4},
          {.campo = "EXPEDIENTE_DESTINO", .rotulo = "Expediente / SEFAZ", .colunas = 3, .pronto = botoesDestino}},
         {{.campo = "HR_SAIDA", .rotulo = "Hr Saída", .nome = "DbEdt_HrSaida", .largura = 6},
          {.campo = "HR_CHEGADA", .rotulo = "Hr Chegada", .nome = "DbEdt_HrChegada", .largura = 6},
          {.campo = "CD_PREFERENCIAL", .rotulo = "Vôo Preferencial", .tipo = TipoCampo::Marca, .nome = "DbCk_Preferencial"},
          {.campo = "EXIGE_CTE", .rotulo = "Exige CT-e", .tipo = TipoCampo::Marca, .nome = "DbCk_ExigeCTe"}},
         {{.campo = "LISTAS", .rotulo = "", .colunas = 4, .pronto = montaListas()}},
         {{.campo = "DS_COMENTARIOS", .rotulo = "Comentarios", .tipo = TipoCampo::Misto, .nome = "DbEdt_Comentarios",
           .colunas = 4}},
         {{.campo = "CONEXAO", .rotulo = "", .colunas = 4, .pronto = montaConexao()}},
         {{.campo = "USUARIOS",
           .rotulo = "Usuários",
           .colunas = 4,
           .grupo = {{{.campo = "DT_INCLUSAO", .rotulo = "Inclusão", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DtInclusao"},
                      {.campo = "USUA_INCLUSAO", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_UsuaInclusao"},
                      {.campo = "DT_ALTERACAO", .rotulo = "Última Alteração", .tipo = TipoCampo::Leitura,
                       .nome = "DbEdt_DtAlteracao"},
                      {.campo = "USUA_ALTERACAO", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DbEdt_UsuaAlteracao"}}}}}},
        dados);

    Lbl_Servico = new QLabel(Painel);
    Lbl_Servico->setObjectName(QStringLiteral("Lbl_Servico"));
    // The operators live in their own table, keyed by id_voo. They need the id of a stored flight,
    // which mostraVoo passes on.
    Responsaveis = new TResponsaveisFechamento(
        Painel, {.tabela = QStringLiteral("dbo.malha_aerea_voo_operador"), .colunaChave = QStringLiteral("id_voo"),
                 .procedimento = QStringLiteral("dbo.stored_iae_malha_aerea_voo_operador")});
    Btn_Planilha = BotaoAntesDeSair(this, QStringLiteral("Btn_Planilha"), QStringLiteral("Planilha"));
    AoClicar(Btn_Planilha, this, [this] { Btn_PlanilhaClick(); });

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dados);
    layout->addWidget(Lbl_Servico);
    layout->addWidget(Responsaveis);

    // Hooked up after DeclaraCampos, because Edit finds the edits that call created.
    AoSair(Edit(QStringLiteral("SIG_TRANSPORTADORA")), this, [this] { TransportadoraExit(); });
    AoSair(Edit(QStringLiteral("SIG_VIA_ORIGEM")), this, [this] { ViaExit(true); });
    AoSair(Edit(QStringLiteral("SIG_VIA_DESTINO")), this, [this] { ViaExit(false); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        // Entering Edit or Insert must not reload the screen. The combos hold unsaved choices
        // until GravarClick, and selecting the stored codes again would overwrite them.
        if (Qry->state() == DatasetState::Browse || Qry->state() == DatasetState::Inactive)
            ExecutaAcao(this, [this] { mostraVoo(); });
    });
}

// The screen is named by a string, so renaming a form class is not caught by the compiler here.
// The name is copied into the handler, which outlives this call.
QAbstractButton* TFCadMalhaAereaVoo::botaoTela(QWidget* pai, const QString& nome, const QString& classe, const QString& dica)
{
    auto* botao = CriaBotaoPesquisa(pai, nome, dica);
    AoClicar(botao, this, [classe] { AbreFormularioPorNome(classe, true); });
    return botao;
}

// The four code lists, each filled by one query, with the buttons of their screens.
QWidget* TFCadMalhaAereaVoo::montaListas()
{
    auto* caixa = new QWidget(Painel);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(0, 0, 0, 0);
    // Puts the label in row 0 and the combo in row 1. The combo is a reference to the member
    // pointer, so the call itself sets CB_Frequencia and the others. Combos take the even columns
    // 0 to 6 and their buttons the odd columns 1 to 7.
    const auto lista = [&](const QString& nome, const QString& rotulo, int coluna, QComboBox*& combo) {
        grade->addWidget(new QLabel(rotulo, caixa), 0, coluna);
        combo = new QComboBox(caixa);
        combo->setObjectName(nome);
        grade->addWidget(combo, 1, coluna);
    };
    lista(QStringLiteral("CB_Frequencia"), QStringLiteral("Frequência"), 0, CB_Frequencia);
    lista(QStringLiteral("CB_Equipamento"), QStringLiteral("Equipamento"), 2, CB_Equipamento);
    lista(QStringLiteral("CB_Fechamento"), QStringLiteral("Fechamento"), 4, CB_Fechamento);
    lista(QStringLiteral("CB_FechamentoSaidaCia"), QStringLiteral("Fechamento Saída Cia"), 6, CB_FechamentoSaidaCia);
    grade->addWidget(botaoTela(caixa, QStringLiteral("SB_CadFrequencia"), QStringLiteral("TFCadMalhaAereaFrequencia"),
                               QStringLiteral("Cadastro de frequências")),
                     1, 1);
    grade->addWidget(botaoTela(caixa, QStringLiteral("SB_CadEquipamento"), QStringLiteral("TFCadMalhaAereaEquipamentos"),
                               QStringLiteral("Cadastro de equipamentos")),
                     1, 3);
    // These two buttons do not use botaoTela, because both closing lists have to be filled again
    // after the closing screen has been used.
    for (const auto& [nome, coluna] : {std::pair{QStringLiteral("SB_CadFechamento"), 5},
                                       std::pair{QStringLiteral("SB_CadFechamentoSaidaCia"), 7}}) {
        auto* botao = CriaBotaoPesquisa(caixa, nome, QStringLiteral("Cadastro de horários de fechamento"));
        AoClicar(botao, this, [this] { SB_CadFechamentoClick(); });
        grade->addWidget(botao, 1, coluna);
    }
    grade->addWidget(new QLabel(QStringLiteral("Modalidade"), caixa), 0, 8);
    Edt_Modalidade = leitura(caixa, QStringLiteral("Edt_Modalidade"));
    grade->addWidget(Edt_Modalidade, 1, 8);

    PreencheListaCodigos(CB_Frequencia, QStringLiteral("select id_frequencia, ds_frequencia from dbo.malha_aerea_frequencia "
                                                       "order by ds_frequencia, id_frequencia"),
                         false);
    PreencheListaCodigos(CB_Equipamento, QStringLiteral("select id_equipamento, cd_equipamento from dbo.malha_aerea_equipamento "
                                                        "order by cd_equipamento, id_equipamento"),
                         true);
    preencheListasFechamento();
    // Connected after the first fill, so building the list does not trigger a query for the
    // closing mode. From here on, a change of the selected index refreshes it, whether made by the
    // user or by SelecionaCodigo.
    connect(CB_Fechamento, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { mostraModalidade(); }); });
    return caixa;
}

// Groups the data of the connecting flight. The number, hours and carrier belong to another flight
// and are read-only; the comment is bound to CM_CONEXAO of the flight being edited.
QGroupBox* TFCadMalhaAereaVoo::montaConexao()
{
    GB_Conexao = new QGroupBox(QStringLiteral("Conexão "), Painel);
    GB_Conexao->setObjectName(QStringLiteral("GB_Conexao"));
    Edt_ConexaoVoo = leitura(GB_Conexao, QStringLiteral("Edt_ConexaoVoo"));
    Edt_ConexaoHorario = leitura(GB_Conexao, QStringLiteral("Edt_ConexaoHorario"));
    Edt_ConexaoTransportadora = leitura(GB_Conexao, QStringLiteral("Edt_ConexaoTransportadora"));
    auto* botao = CriaBotaoPesquisa(GB_Conexao, QStringLiteral("SB_Conexao"), QStringLiteral("Pesquisa do vôo de conexão"));
    AoClicar(botao, this, [this] { SB_ConexaoClick(); });
    auto* comentario = CriaDBEdit(GB_Conexao, ds, QStringLiteral("DbEdt_CmConexao"), QStringLiteral("CM_CONEXAO"), false);
    auto* grade = new QGridLayout(GB_Conexao);
    grade->addWidget(new QLabel(QStringLiteral("Vôo"), GB_Conexao), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Horário"), GB_Conexao), 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Transportadora"), GB_Conexao), 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Comentarios"), GB_Conexao), 0, 4);
    grade->addWidget(Edt_ConexaoVoo, 1, 0);
    grade->addWidget(botao, 1, 1);
    grade->addWidget(Edt_ConexaoHorario, 1, 2);
    grade->addWidget(Edt_ConexaoTransportadora, 1, 3);
    grade->addWidget(comentario, 1, 4);
    return GB_Conexao;
}

// ---- Behaviour ------------------------------------------------------------------------------

QVariant TFCadMalhaAereaVoo::valor(const QString& campo) const
{
    // A missing row and a null column give the same null QVariant, so callers test isNull once and
    // need not check the dataset first.
    if (!Qry->isActive() || Qry->isEmpty())
        return {};
    const korv::db::Field& f = Qry->fieldByName(campo);
    return f.isNull() ? QVariant() : f.value();
}

// Both combos offer the same closings from one query. Whoever calls this with a flight on screen
// has to select the two codes again afterwards.
void TFCadMalhaAereaVoo::preencheListasFechamento()
{
    PreencheListaCodigos(CB_Fechamento, kSqlFechamentos, true);
    PreencheListaCodigos(CB_FechamentoSaidaCia, kSqlFechamentos, true);
}

void TFCadMalhaAereaVoo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // A connection can be set while changing a stored flight, not while inserting a new one.
    // SB_ConexaoClick applies the same rule.
    GB_Conexao->setEnabled(habilitado && Qry->state() == DatasetState::Edit);
    Responsaveis->Habilita(habilitado);
    // The orientation sheet does not depend on the flight shown.
    Btn_Planilha->setEnabled(true);
}

// Everything the screen shows of the flight read: operators, code lists, carrier, closing mode,
// working hours, connection and service.
void TFCadMalhaAereaVoo::mostraVoo()
{
    const QVariant id = valor(QStringLiteral("ID_VOO"));
    // Outside Browse the operator list gets a null key, so it is not tied to a flight that is
    // closed or still being changed.
    Responsaveis->DefineChave(Qry->state() == DatasetState::Browse ? id : QVariant());
    if (id.isNull()) {
        Lbl_Servico->clear();
        return;
    }
    SelecionaCodigo(CB_Fechamento, valor(QStringLiteral("ID_FECHAMENTO")));
    SelecionaCodigo(CB_FechamentoSaidaCia, valor(QStringLiteral("ID_FECHAMENTO_SAIDA_CIA")));
    SelecionaCodigo(CB_Frequencia, valor(QStringLiteral("ID_FREQUENCIA")));
    SelecionaCodigo(CB_Equipamento, valor(QStringLiteral("ID_EQUIPAMENTO")));
    Edt_NomeTransportadora->setText(NomeTransportadoraMalha(valor(QStringLiteral("SIG_TRANSPORTADORA")).toString()));
    // Called outright because currentIndexChanged stays silent when the new flight has the same
    // closing index as the one before.
    mostraModalidade();
    // Both ends are refreshed, and the destination call also loads the SEFAZ hours.
    mostraExpediente(true);
    mostraExpediente(false);
    mostraConexao();
    mostraServico();
}

// Works from the closing selected in the combo, not from the record, so the mode follows the
// user's choice before it is saved. With no closing selected, the text is blank and no query runs.
void TFCadMalhaAereaVoo::mostraModalidade()
{
    const QVariant id = CodigoSelecionado(CB_Fechamento);
    Edt_Modalidade->setText(id.isNull() ? QString()
                                        : ConsultaValor(QStringLiteral("select b.ds_modal from dbo.malha_aerea_fechamento a "
                                                                       "join dbo.malha_aerea_modal b on a.cd_modal = b.cd_modal "
                                                                       "where a.id_fechamento = :x"),
                                                        {id})
                                              .toString());
}

// Finds the carrier's hours at one end of the flight by the pair of carrier and via. It reads the
// codes from the dataset, so a new code must reach its field before this is called.
void TFCadMalhaAereaVoo::mostraExpediente(bool origem)
{
    const QString via = valor(origem ? QStringLiteral("SIG_VIA_ORIGEM") : QStringLiteral("SIG_VIA_DESTINO")).toString().trimmed();
    QLineEdit* inicio = origem ? Edt_ExpedienteOrigemIni : Edt_ExpedienteDestinoIni;
    QLineEdit* fim = origem ? Edt_ExpedienteOrigemFim : Edt_ExpedienteDestinoFim;
    // Cleared before the query, so a pair with no registered hours shows blanks and not the hours
    // of the previous via.
    inicio->clear();
    fim->clear();
    // Codes are trimmed and put in upper case before the comparison, so " gru " is searched as
    // "GRU".
    QueryPtr horas = ExecutaSql(QStringLiteral("select hr_funcionamento_ini, hr_funcionamento from dbo.malha_aerea_via_transportadora "
                                               "where sig_transportadora = :sig_transportadora and sig_via = :sig_via"),
                                {valor(QStringLiteral("SIG_TRANSPORTADORA")).toString().trimmed().toUpper(), via.toUpper()});
    if (!horas->eof()) {
        inicio->setText(horas->field(0).asString());
        fim->setText(horas->field(1).asString());
    }
    // The SEFAZ hours are shown for the destination alone. They depend on the via and not on the
    // carrier, hence the second query on another table.
    if (origem)
        return;
    Edt_SefazIni->clear();
    Edt_SefazFim->clear();
    QueryPtr sefaz = ExecutaSql(QStringLiteral("select hr_sefaz_ini, hr_sefaz_fim from dbo.malha_aerea_via where sig_via = :sig_via"),
                                {via.toUpper()});
    if (!sefaz->eof()) {
        Edt_SefazIni->setText(sefaz->field(0).asString());
        Edt_SefazFim->setText(sefaz->field(1).asString());
    }
}

// ID_CONEXAO points to another row of the same flight table. The three texts are emptied first, so
// a flight with no connection, or one whose connecting row is not found, shows nothing.
void TFCadMalhaAereaVoo::mostraConexao()
{
    Edt_ConexaoVoo->clear();
    Edt_ConexaoHorario->clear();
    Edt_ConexaoTransportadora->clear();
    const QVariant conexao = valor(QStringLiteral("ID_CONEXAO"));
    if (conexao.isNull())
        return;
    // In SQL, joining text with a null gives null, so coalesce keeps the half that is known:
    // departure 08:00 with no arrival shows as "08:00 - ". The left join keeps the flight even if
    // its carrier is not registered.
    QueryPtr voo = ExecutaSql(QStringLiteral("select v.nr_voo, coalesce(v.hr_saida, '') || ' - ' || coalesce(v.hr_chegada, ''), "
                                             "v.sig_transportadora || ' - ' || coalesce(t.nome, '') from dbo.malha_aerea_voo v "
                                             "left join dbo.transportadora t on t.sigla = v.sig_transportadora "
                                             "where v.id_voo = :id"),
                              {conexao});
    if (voo->eof())
        return;
    Edt_ConexaoVoo->setText(voo->field(0).asString());
    Edt_ConexaoHorario->setText(voo->field(1).asString());
    Edt_ConexaoTransportadora->setText(voo->field(2).asString());
}

// The description is looked up by carrier, service type and service id together, so these three
// fields must be set before the call.
void TFCadMalhaAereaVoo::mostraServico()
{
    const QVariant servico = valor(QStringLiteral("ID_SERVICO"));
    Lbl_Servico->setText(servico.isNull() ? QString()
                                          : ConsultaValor(QStringLiteral("select ds_servico from dbo.getservicoawb(:t, :tp, :id)"),
                                                          {valor(QStringLiteral("SIG_TRANSPORTADORA")),
                                                           valor(QStringLiteral("TP_SERVICO")), servico})
                                                .toString());
}

// The flight lookup of Pesquisar and of the connection: answers the chosen flight's id, 0 when
// cancelled.
int TFCadMalhaAereaVoo::pesquisaVoo()
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Embarques");
    config.tabela = QStringLiteral("MALHA_AEREA_VOO");
    // The alias ID is the name that retornos[0] asks for, which is how the flight's id ends up in
    // RetornoPesquisa1.
    config.colunas = QStringLiteral("SIG_TRANSPORTADORA,NR_VOO,SIG_VIA_ORIGEM,SIG_VIA_DESTINO,HR_SAIDA,HR_CHEGADA,"
                                    "ID_VOO AS ID, DS_COMENTARIOS as [Comentários]");
    config.campos = QStringLiteral("NR_VOO,SIG_VIA_ORIGEM,SIG_VIA_DESTINO");
    config.campoChave = QStringLiteral("NR_VOO");
    config.camposFiltro = {QStringLiteral("SIG_TRANSPORTADORA")};
    config.ordem = QStringLiteral("SIG_TRANSPORTADORA,NR_VOO,SIG_VIA_ORIGEM,SIG_VIA_DESTINO");
    config.mostraFiltros = true;
    config.retornos[0] = QStringLiteral("ID");
    // The return variables are shared with other lookups. Without this reset, a cancelled search
    // could read an earlier answer as a flight id.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
    // The labels follow the order of config.campos: flight number, origin, destination.
    dialogo->DefineEditsVisiveis({QStringLiteral("Número do vôo"), QStringLiteral("Via origem"), QStringLiteral("Via destino")});
    // The search starts filtered by the carrier code now on the screen, matching the column given
    // in camposFiltro.
    dialogo->edtFiltro1()->setText(Edit(QStringLiteral("SIG_TRANSPORTADORA"))->text().trimmed());
    MostraFormulario(dialogo, true);
    bool numero = false;
    // A chosen "152" gives 152; an empty return fails to convert and gives 0, which both callers
    // treat as no choice.
    const int id = RetornoPesquisa1.trimmed().toInt(&numero);
    return numero ? id : 0;
}

void TFCadMalhaAereaVoo::PesquisarClick()
{
    const int id = pesquisaVoo();
    // Opens the flight by its id; a cancelled search leaves the current flight open, and the
    // buttons are refreshed either way.
    if (id > 0)
        Editor().abrePorChaves({QString::number(id)});
    Botoes();
}

void TFCadMalhaAereaVoo::SB_TransportadoraClick()
{
    if (!EmEdicao(*Qry))
        return;
    // Noted before the search opens, because the dialog takes the focus away. The cursor then
    // moves on to the flight number only if it was in the carrier edit.
    const bool tinhaFoco = Edit(QStringLiteral("SIG_TRANSPORTADORA"))->hasFocus();
    const QString sigla = PesquisaTransportadoraMalha(this);
    if (sigla.isEmpty())
        return;
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setAsString(sigla);
    // The name comes from the lookup's second return, so it is read before anything else can open
    // a search.
    Edt_NomeTransportadora->setText(RetornoPesquisa2);
    if (tinhaFoco)
        Edit(QStringLiteral("NR_VOO"))->setFocus();
}

// Checks the text typed in the edit, not the field. The name is cleared first, so a wrong code
// never sits beside the previous carrier's name. An empty code passes without a message; an
// unknown one brings the focus back.
void TFCadMalhaAereaVoo::TransportadoraExit()
{
    Edt_NomeTransportadora->clear();
    const QString sigla = Edit(QStringLiteral("SIG_TRANSPORTADORA"))->text().trimmed();
    if (sigla.isEmpty())
        return;
    const QString nome = NomeTransportadoraMalha(sigla);
    if (nome.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Transportadora não cadastrada."), MB_ICONINFORMATION);
        Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setFocus();
        return;
    }
    Edt_NomeTransportadora->setText(nome);
}

void TFCadMalhaAereaVoo::SB_ViaClick(bool origem)
{
    if (!EmEdicao(*Qry))
        return;
    const QString via = PesquisaViaMalha(this);
    // Cancelling the search keeps the via and the hours already shown.
    if (via.isEmpty())
        return;
    Qry->fieldByName(origem ? QStringLiteral("SIG_VIA_ORIGEM") : QStringLiteral("SIG_VIA_DESTINO")).setAsString(via);
    // The code was set through the field and not typed, so the hours are refreshed here without
    // waiting for ViaExit.
    mostraExpediente(origem);
}

// Refreshes the hours of the via just left, then leads the cursor from origin to destination and
// from destination to frequency, past the search buttons between them.
void TFCadMalhaAereaVoo::ViaExit(bool origem)
{
    mostraExpediente(origem);
    if (origem)
        Edit(QStringLiteral("SIG_VIA_DESTINO"))->setFocus();
    else
        CB_Frequencia->setFocus();
}

void TFCadMalhaAereaVoo::SB_ConexaoClick()
{
    // Repeats the rule of HabilitaCampos in the handler itself: outside Edit the click does
    // nothing.
    if (Qry->state() != DatasetState::Edit)
        return;
    const int id = pesquisaVoo();
    if (id <= 0)
        return;
    Qry->fieldByName(QStringLiteral("ID_CONEXAO")).setAsInteger(id);
    // Reads ID_CONEXAO back from the record, so the field has to be written first.
    mostraConexao();
}

void TFCadMalhaAereaVoo::SB_CadFechamentoClick()
{
    AbreFormularioPorNome(QStringLiteral("TFCadMalhaAereaFechamento"), true);
    preencheListasFechamento();
    // After the refill, both combos are set again from the record's own fields.
    SelecionaCodigo(CB_Fechamento, valor(QStringLiteral("ID_FECHAMENTO")));
    SelecionaCodigo(CB_FechamentoSaidaCia, valor(QStringLiteral("ID_FECHAMENTO_SAIDA_CIA")));
}

void TFCadMalhaAereaVoo::IncluirClick()
{
    Edt_SefazIni->clear();
    Edt_SefazFim->clear();
    TFCadModel::IncluirClick();
    // The base insert may leave the dataset in another state. The defaults below need a record
    // being inserted, so the method stops here otherwise.
    if (Qry->state() != DatasetState::Insert)
        return;
    // The two flags start as false and not as null, so a new flight has a definite value even if
    // the boxes are never touched.
    Qry->fieldByName(QStringLiteral("CD_PREFERENCIAL")).setValue(false);
    Qry->fieldByName(QStringLiteral("EXIGE_CTE")).setValue(false);
    // These texts still describe the flight shown before. The state handler skips Insert, so they
    // have to be cleared by hand.
    Edt_ConexaoVoo->clear();
    Edt_ConexaoHorario->clear();
    Edt_ConexaoTransportadora->clear();
    Lbl_Servico->clear();
}

void TFCadMalhaAereaVoo::AlterarClick()
{
    // The SEFAZ hours come back when mostraExpediente runs for the destination: on leaving that
    // edit, on picking a via, or when the flight is shown again in Browse.
    Edt_SefazIni->clear();
    Edt_SefazFim->clear();
    TFCadModel::AlterarClick();
}

// The AWB service the flight is sold under: chosen among the carrier's services between the
// vias; without an offer the flight keeps its service.
void TFCadMalhaAereaVoo::escolheServico()
{
    // The picker below works on this dataset through a pointer. Declaring it first makes it
    // outlive the picker, since locals are destroyed in reverse order.
    korv::db::Dataset servicos(FDMDataBase->ADODatabase,
                               QStringLiteral("select * from dbo.stored_pesquisa_servico_awb(:sig_transp, :sig_orig, "
                                              ":sig_dest, :tp_emergencia, :vl_peso, :awb)"));
    // Values go in by position and must keep the order of the placeholders in the query: carrier,
    // origin, destination, then the three fixed arguments.
    servicos.setParamValues({valor(QStringLiteral("SIG_TRANSPORTADORA")), valor(QStringLiteral("SIG_VIA_ORIGEM")),
                             valor(QStringLiteral("SIG_VIA_DESTINO")), QStringLiteral("N"), 0, QString()});
    servicos.open();
    if (servicos.isEmpty())
        return;
    TFComboGeral picker(this, &servicos, QStringLiteral("Pesquisa de Serviços"), QStringLiteral("Informe o Serviço"),
                        QStringLiteral("cb"), true, false, false, QString());
    // Tries to open the picker on the flight's present service, so confirming at once keeps it.
    const QVariant atual = valor(QStringLiteral("ID_SERVICO"));
    if (!atual.isNull()) {
        QueryPtr servico = ExecutaSql(QStringLiteral("select ds_servico, id_servico from dbo.getservicoawb(:t, :tp, :id)"),
                                      {valor(QStringLiteral("SIG_TRANSPORTADORA")), valor(QStringLiteral("TP_SERVICO")), atual});
        if (!servico->eof()) {
            // The text must have the form of the list's items: description EXPRESSO with id 12 is
            // searched as "EXPRESSO - 12". MatchFixedString ignores case by default. A service no
            // longer offered gives -1, and the picker's own starting item stands.
            const int item = picker.cbLista->findText(servico->field(0).asString() + QStringLiteral(" - ") +
                                                          servico->field(1).asString(),
                                                      Qt::MatchFixedString);
            if (item >= 0)
                picker.cbLista->setCurrentIndex(item);
        }
    }
    picker.Mostra();
    // Ending the picker with no answer takes the service off the flight, and the save in
    // GravarClick still goes ahead. This differs from the early return above, which leaves the
    // fields untouched.
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        Qry->fieldByName(QStringLiteral("ID_SERVICO")).setValue(QVariant());
        Qry->fieldByName(QStringLiteral("TP_SERVICO")).setValue(QVariant());
        return;
    }
    Qry->fieldByName(QStringLiteral("ID_SERVICO")).setAsInteger(StrToInt(RetornoPesquisa2.trimmed()));
    // The third return holds the service type, and the same code is stored as the tariff type.
    Qry->fieldByName(QStringLiteral("TP_SERVICO")).setAsString(RetornoPesquisa3.trimmed());
    Qry->fieldByName(QStringLiteral("TIPO_TARIFA")).setAsString(RetornoPesquisa3.trimmed());
    // Comes last because mostraServico reads the fields just written.
    mostraServico();
}

// Moves what lives outside the bound edits into the record and then lets the base class save. Each
// field has to be set before that call, or its change would miss the save.
void TFCadMalhaAereaVoo::GravarClick()
{
    try {
        const QVariant frequencia = CodigoSelecionado(CB_Frequencia);
        if (frequencia.isNull()) {
            MensagemSistema(this, QStringLiteral("Informe a Freqüência!"), MB_ICONINFORMATION);
            // Leaves through the catch block below before a field is touched or the picker opens,
            // so a flight without a frequency is not saved.
            throw korv::db::Abort();
        }
        Qry->fieldByName(QStringLiteral("ID_FREQUENCIA")).setValue(frequencia);
        // Unlike the frequency, these three codes are not checked here: with nothing selected, a
        // null goes into the field.
        Qry->fieldByName(QStringLiteral("ID_EQUIPAMENTO")).setValue(CodigoSelecionado(CB_Equipamento));
        Qry->fieldByName(QStringLiteral("ID_FECHAMENTO")).setValue(CodigoSelecionado(CB_Fechamento));
        Qry->fieldByName(QStringLiteral("ID_FECHAMENTO_SAIDA_CIA")).setValue(CodigoSelecionado(CB_FechamentoSaidaCia));
        // Asked after the frequency check, so the user does not choose a service for a save that
        // is about to be refused.
        escolheServico();
        TFCadModel::GravarClick();
    } catch (...) {
        // The sheet button has to be usable again after a failed save too. The bare throw passes
        // the same exception on, so the caller still learns that the save did not happen.
        Btn_Planilha->setEnabled(true);
        throw;
    }
    Btn_Planilha->setEnabled(true);
}

void TFCadMalhaAereaVoo::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Enabled again after the base call, as in GravarClick and ExcluirClick, because the sheet can
    // be asked for whatever state the record is in.
    Btn_Planilha->setEnabled(true);
}

void TFCadMalhaAereaVoo::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    Btn_Planilha->setEnabled(true);
}

void TFCadMalhaAereaVoo::Btn_PlanilhaClick()
{
    TFRelOrientacaoEmbarque dialogo(this);
    // There are two ways to give up: closing the dialog without accepting it, or accepting it with
    // "CANCELAR" in RetornoPesquisa1. Either one stops before a report is requested.
    if (korv::ui::DialogHost::exec(dialogo) != QDialog::Accepted || RetornoPesquisa1 == QLatin1String("CANCELAR"))
        return;
    // The dialog's two answers travel in the shared return variables and are used at once to build
    // the report lines, which are then posted as a web report request.
    PedidoRelatorioWebPostado(LinhasPlanilhaOrientacao(RetornoPesquisa1, RetornoPesquisa2));
}
