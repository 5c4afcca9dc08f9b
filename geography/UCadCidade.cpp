/*
 * Runs the edit screen for one row of dbo.cidade on top of TFCadModel. The constructor builds the
 * widgets, registers the screen's names with SetVar and then calls FormCreate. Signals of the data
 * source ds redraw what plain binding does not cover: the ISS list, the commission caption and the
 * radio pairs. The radio buttons are not bound to fields, so mostraRadios fills them from the row
 * and gravaRadios copies them back just before a save. The distances grid is a second dataset that
 * follows the current city's key; abreKm reopens it, and its rows are written at once by StoredKm,
 * apart from the city's own save.
 */
#include "geography/UCadCidade.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "geography/UEmailAuditoria.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

namespace {

// Two radio buttons of which neither may be checked (a city not yet classified).
void marca(QRadioButton* primeiro, QRadioButton* segundo, bool marcaPrimeiro, bool marcaSegundo)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // lifted on both buttons while the new state is set. Without this, going from a city marked
    // "C" to an unclassified one would leave the first button checked.
    primeiro->setAutoExclusive(false);
    segundo->setAutoExclusive(false);
    primeiro->setChecked(marcaPrimeiro);
    segundo->setChecked(marcaSegundo);
    primeiro->setAutoExclusive(true);
    segundo->setAutoExclusive(true);
}

QRadioButton* radio(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* button = new QRadioButton(legenda, pai);
    button->setObjectName(nome);
    return button;
}

// Shared by the main and the auxiliary airport code, since both editors are built by
// montaSiglaAerea.
const ChecagemChave kChecaSiglaAerea{"STORED_FK_SIGLAAEREA", "Sigla Aérea não Existe."};

}  // namespace

TFCadCidade::TFCadCidade(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // The buttons follow the rights of Tabela > Cidade.
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Cidade",
            .paramRetorno1 = "@RETORNACOD",
            .pesquisa = "TFPesqSimplesCidade",
            .pedidoPesquisa = "VIEW_PESQUISACIDADE_INATIVA",
            .retornos = {"CODIGO", "DESCRICAO", "SIG_ESTADO"}});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadCidade::montaTela()
{
    setObjectName(QStringLiteral("FCadCidade"));
    setWindowTitle(QStringLiteral("Cadastro de Cidade"));
    // The fields that this class reads and writes by name come from this column list, so a column
    // dropped here breaks the binding or fieldByName call that uses it. The :codigo parameter
    // limits the result to one city.
    Qry->setSql(QStringLiteral(
        "select codigo, descricao, sig_estado, sig_pais, comissao, sig_agente, sig_siglaaerea, km_base, "
        "trecho_fluvial_sig_siglaaerea, sig_siglaaereaaux, km_base_aux, trecho_fluvial_sig_siglaaereaaux, "
        "localizacao, redespacho, idiss, cep_ini, cep_fim, cd_ibge, inativo, usuario_alteracao, "
        "dt_alteracao, afretamento, tag from dbo.cidade where codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CIDADE"));

    korv::db::Connection* conexao = Qry->connection();
    // Both extra datasets use the connection of Qry. They must exist before montaDados and montaKm
    // run, because those hand them to the rate combo and to the grid.
    QryIss = new korv::db::Dataset(
        conexao, QStringLiteral("select idiss, aliquota, codigo from dbo.aliquota_iss order by idiss"), this);
    QryIss->setObjectName(QStringLiteral("QryIss"));
    // The river flag is returned twice: as the text SIM or NÃO for the grid's FLUVIAL column, and
    // raw as trecho_fluvial. A null flag falls into the else branch and reads NÃO.
    QryKm = new korv::db::Dataset(
        conexao,
        QStringLiteral("select sig_competencia, km_rodado, case when trecho_fluvial then 'SIM' else 'NÃO' "
                       "end as fluvial, dt_inclusao, usua_inclusao, trecho_fluvial "
                       "from dbo.cidade_competencia_km where cod_cidade = :cod_cidade order by sig_competencia"),
        this);
    QryKm->setObjectName(QStringLiteral("QryKm"));
    StoredKm = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_CIDADE_COMPETENCIA_KM"), this);
    StoredKm->setObjectName(QStringLiteral("StoredKm"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaDados());
    layout->addWidget(montaKm(), 1);

    // The ISS list opens and closes along with the city dataset. Testing QryIss as well keeps it
    // from being reopened at every later state change, such as from browsing to editing. The combo
    // is reloaded after the open, when the rows are there to be read.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        if (Qry->isActive() && !QryIss->isActive())
            ExecutaAcao(this, [this] {
                QryIss->open();
                DBLC_Iss->reload();
            });
        else if (!Qry->isActive())
            QryIss->close();
        mostraRadios();
        mostraComissao();
    });
    // A null field stands for a change of the whole row, and only then are the radio buttons
    // redrawn. If the user picks Interior and then types a new description, the signal names a
    // field and the choice stays, although it is not in the dataset until gravaRadios runs.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* field) {
        if (!field)
            mostraRadios();
        mostraComissao();
    });
}

// Lays out the city's fields. Entries with .pronto bring a widget built here or by a helper; the
// others are described by column, type, key check and search screen.
QWidget* TFCadCidade::montaDados()
{
    auto* dados = new QWidget(Painel);
    dados->setObjectName(QStringLiteral("PnlDados"));
    // Built ahead of the field list because its caption changes with the value, which the two
    // display paths below take care of: mostraComissao when a record is shown, and the click
    // handler while it is edited.
    DbChk_Comissao = new korv::ui::DBCheckBox(QStringLiteral("NÃO"), dados);
    DbChk_Comissao->setObjectName(QStringLiteral("DbChk_Comissao"));
    DbChk_Comissao->setValues(QStringLiteral("S"), QStringLiteral("N"));
    DbChk_Comissao->bind(ds, QStringLiteral("COMISSAO"));
    // Qt emits clicked for a user's action and not for setChecked, so loading a record does not
    // run this handler.
    connect(DbChk_Comissao, &QCheckBox::clicked, this, [this] { DbChk_ComissaoClick(); });

    // The helper calls inside this list run while the argument is being built. The airport groups
    // have therefore declared their own fields, and the radio pointers and DBLC_Iss are set,
    // before this outer call starts.
    DeclaraCampos(
        {
            {{.campo = "CODIGO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
             {.campo = "DESCRICAO",
              .rotulo = "Nome da Cidade ( Não Abreviar)",
              .obrigatorio = true,
              .nome = "DbEdt_Descricao",
              .colunas = 3}},
            {{.campo = "SIG_ESTADO",
              .rotulo = "UF",
              .obrigatorio = true,
              .nome = "DbEdt_UF",
              .chave = {"STORED_FK_ESTADO", "Sigla do Estado não Existe."},
              .pesquisa = "TFPesqSimplesEstado"},
             {.campo = "SIG_PAIS",
              .rotulo = "País",
              .obrigatorio = true,
              .nome = "DbEdt_Pais",
              .chave = {"STORED_FK_PAIS", "Sigla do País não Existe."},
              .pesquisa = "TFPesqSimplesPais",
              .cadastro = "TFCadPais"},
             {.campo = "COMISSAO", .rotulo = "Comissão", .pronto = DbChk_Comissao},
             {.campo = "SIG_AGENTE",
              .rotulo = "Sigla Agente",
              .nome = "DbEdt_Agente",
              .chave = {"STORED_FK_AGENTE", "Sigla do Agente não Existe."},
              .pesquisa = "TFPesqSimplesAgente",
              .cadastro = "TFCadAgente"}},
            {{.campo = "SIG_SIGLAAEREA",
              .rotulo = "Sig. Aérea",
              .colunas = 2,
              .pronto = montaSiglaAerea(dados, "Sig. Aérea", "SiglaAerea", "Sigla Aérea", true, "KM_BASE", "KM Base",
                                        "TRECHO_FLUVIAL_SIG_SIGLAAEREA", "Trecho Fluv. Sig.")},
             {.campo = "SIG_SIGLAAEREAAUX",
              .rotulo = "Sig. Aérea Aux.",
              .colunas = 2,
              .pronto = montaSiglaAerea(dados, "Sig. Aérea Aux.", "SiglaAereaAux", "Sigla Aérea Auxiliar", false,
                                        "KM_BASE_AUX", "KM Base Aux.", "TRECHO_FLUVIAL_SIG_SIGLAAEREAAUX",
                                        "Trecho Fluv. Sig. Aux.")}},
            {{.campo = "LOCALIZACAO",
              .rotulo = "Localização",
              .pronto = montaLocalizacao(dados, "Localização", "GB_Localizacao", RB_Capital, "RB_Capital", "Capital",
                                         RB_Interior, "RB_Interior", "Interior")},
             {.campo = "REDESPACHO",
              .rotulo = "Redespacho",
              .pronto = montaLocalizacao(dados, "Redespacho", "GB_Redespacho", RB_RedespachoSim, "RB_RedespachoSim",
                                         "Sim", RB_RedespachoNao, "RB_RedespachoNao", "Não")},
             {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"}},
            {{.campo = "IDISS", .rotulo = "ISS", .pronto = montaIss(dados)},
             {.campo = "CEP_INI", .rotulo = "CEP Inicial", .tipo = TipoCampo::Numero, .nome = "DbEdt_CepIni"},
             {.campo = "CEP_FIM", .rotulo = "CEP Final", .tipo = TipoCampo::Numero, .nome = "DbEdt_CepFim"},
             {.campo = "CD_IBGE", .rotulo = "Código IBGE", .tipo = TipoCampo::Numero, .nome = "DbEdt_Ibge"}},
            {{.campo = "USUARIO_ALTERACAO",
              .rotulo = "Responsável pela Alteração",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_UsuarioAlteracao",
              .colunas = 2},
             {.campo = "DT_ALTERACAO",
              .rotulo = "Data da Alteração",
              .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_DtAlteracao",
              .colunas = 2}},
        },
        dados);
    return dados;
}

// An airport code with its road distance and river leg, in a group of their own.
QWidget* TFCadCidade::montaSiglaAerea(QWidget* pai, const QString& titulo, const QString& sufixo,
                                      const QString& rotulo, bool obrigatorio, const QString& campoKm,
                                      const QString& rotuloKm, const QString& campoFluvial,
                                      const QString& rotuloFluvial)
{
    auto* grupo = new QGroupBox(titulo, pai);
    // Names are derived from sufixo: "SiglaAereaAux" gives the group GB_SiglaAereaAux, the column
    // SIG_SIGLAAEREAAUX and the editor DbEdt_SiglaAereaAux. The suffix in upper case must
    // therefore match the column name after SIG_. The distance and river columns do not follow
    // that pattern, so they are passed in whole.
    grupo->setObjectName(QStringLiteral("GB_") + sufixo);
    DeclaraCampos({{{.campo = QStringLiteral("SIG_") + sufixo.toUpper(),
                     .rotulo = rotulo,
                     .obrigatorio = obrigatorio,
                     .nome = QStringLiteral("DbEdt_") + sufixo,
                     .chave = kChecaSiglaAerea,
                     .pesquisa = "TFPesqSimplesSiglaAerea",
                     .cadastro = "TFCadSiglaAerea"},
                    {.campo = campoKm, .rotulo = rotuloKm, .tipo = TipoCampo::Numero, .nome = "DbEdt_" + campoKm},
                    {.campo = campoFluvial, .rotulo = rotuloFluvial, .tipo = TipoCampo::Marca,
                     .nome = "DbChk_" + campoFluvial}}},
                  grupo);
    return grupo;
}

// Builds a pair of radio buttons and hands them back through the two reference parameters, which
// are members of the form. It serves both locality and redispatch.
QWidget* TFCadCidade::montaLocalizacao(QWidget* pai, const QString& titulo, const QString& nome,
                                       QRadioButton*& primeiro, const QString& nomePrimeiro,
                                       const QString& legendaPrimeiro, QRadioButton*& segundo,
                                       const QString& nomeSegundo, const QString& legendaSegundo)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(nome);
    // Qt makes radio buttons exclusive among those with the same parent. Giving each pair its own
    // group box keeps a choice of Capital from clearing the redispatch answer.
    primeiro = radio(grupo, nomePrimeiro, legendaPrimeiro);
    segundo = radio(grupo, nomeSegundo, legendaSegundo);
    auto* layout = new QHBoxLayout(grupo);
    layout->addWidget(primeiro);
    layout->addWidget(segundo);
    return grupo;
}

// The combo finds its row in QryIss by IDISS and shows ALIQUOTA, while the city stores only IDISS.
// The X button beside it sets that column back to null through SB_LimpaIssClick.
QWidget* TFCadCidade::montaIss(QWidget* pai)
{
    auto* linha = new QWidget(pai);
    linha->setObjectName(QStringLiteral("PnlIss"));
    DBLC_Iss = new korv::ui::DBLookupCombo(linha);
    DBLC_Iss->setObjectName(QStringLiteral("DBLC_Iss"));
    DBLC_Iss->setLookup(QryIss, QStringLiteral("IDISS"), QStringLiteral("ALIQUOTA"));
    DBLC_Iss->bind(ds, QStringLiteral("IDISS"));
    QAbstractButton* limpa = CriaBotaoPesquisa(linha, QStringLiteral("SB_LimpaIss"), QStringLiteral("Limpa o ISS"));
    limpa->setText(QStringLiteral("X"));
    AoClicar(limpa, this, [this] { SB_LimpaIssClick(); });
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBLC_Iss, 1);
    layout->addWidget(limpa);
    return linha;
}

// The inputs below the grid are not bound to any dataset. Their values are read when "+" is
// clicked and go straight to the stored procedure, without waiting for the city to be saved.
QWidget* TFCadCidade::montaKm()
{
    auto* grupo = new QGroupBox(QStringLiteral("KM por Sigla Aérea de Competência"), Painel);
    grupo->setObjectName(QStringLiteral("GB_Km"));
    DBGridKm = CriaGradeLista(grupo, QStringLiteral("DBGridKm"), QryKm,
                              {{QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("Sig. Aérea")},
                               {QStringLiteral("KM_RODADO"), QStringLiteral("KM Rodado")},
                               {QStringLiteral("FLUVIAL"), QStringLiteral("Fluvial")},
                               {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Dt. Inclusão")},
                               {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("Usuário")}});
    Edt_SigKm = new QLineEdit(grupo);
    Edt_SigKm->setObjectName(QStringLiteral("Edt_SigKm"));
    // The limit holds for setText too, so a longer text coming from the search screen would be cut
    // to three characters.
    Edt_SigKm->setMaxLength(3);
    QAbstractButton* pesquisaSigla =
        CriaBotaoPesquisa(grupo, QStringLiteral("SB_SigKm"), QStringLiteral("Pesquisa de Sigla Aérea"));
    AoClicar(pesquisaSigla, this, [this] { SB_SigKmClick(); });
    Edt_Km = new QLineEdit(QStringLiteral("0"), grupo);
    Edt_Km->setObjectName(QStringLiteral("Edt_Km"));
    Chk_TrechoFluvialKm = new QCheckBox(QStringLiteral("Trecho Fluvial"), grupo);
    Chk_TrechoFluvialKm->setObjectName(QStringLiteral("Chk_TrechoFluvialKm"));
    auto* inclui = new QPushButton(QStringLiteral("+"), grupo);
    inclui->setObjectName(QStringLiteral("Bit_IncluiKm"));
    AoClicar(inclui, this, [this] { Bit_IncluiKmClick(); });
    auto* exclui = new QPushButton(QStringLiteral("-"), grupo);
    exclui->setObjectName(QStringLiteral("Bit_ExcluiKm"));
    AoClicar(exclui, this, [this] { Bit_ExcluiKmClick(); });

    auto* layout = new QGridLayout(grupo);
    layout->addWidget(DBGridKm, 0, 0, 1, 7);
    layout->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_SigKm"), QStringLiteral("Sigla Aérea")), 1, 0);
    layout->addWidget(Edt_SigKm, 2, 0);
    layout->addWidget(pesquisaSigla, 2, 1);
    layout->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_Km"), QStringLiteral("KM")), 1, 2);
    layout->addWidget(Edt_Km, 2, 2);
    layout->addWidget(Chk_TrechoFluvialKm, 2, 3);
    layout->addWidget(inclui, 2, 4);
    layout->addWidget(exclui, 2, 5);
    // Column 6 holds no input and takes the spare width, which keeps the inputs packed to the left
    // under the full-width grid.
    layout->setColumnStretch(6, 1);
    return grupo;
}

// ---- State ----------------------------------------------------------------------------------

QVariant TFCadCidade::codigoAtual() const
{
    // An invalid variant means there is no key to work with: the dataset is closed or empty, or
    // CODIGO is still null, as on a new row before the server has given it a number. Callers test
    // isValid() to tell this apart from a real code.
    if (!Qry->isActive() || Qry->isEmpty())
        return {};
    const korv::db::Field& codigo = Qry->fieldByName(QStringLiteral("CODIGO"));
    return codigo.isNull() ? QVariant() : codigo.value();
}

// The radio buttons show the record when another record is shown; a change of one field leaves
// them as the user set them.
void TFCadCidade::mostraRadios()
{
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    const QString localizacao = CampoAtual(*Qry, QStringLiteral("LOCALIZACAO"));
    // Only "C" and "I" check a button; a null or other value leaves both clear, and gravaRadios
    // then leaves the column alone.
    marca(RB_Capital, RB_Interior, localizacao == QLatin1String("C"), localizacao == QLatin1String("I"));
    const QString redespacho = CampoAtual(*Qry, QStringLiteral("REDESPACHO"));
    // Redispatch counts as Sim unless it is "N". A row with a null value thus shows Sim, and
    // gravaRadios would store "S" for it. The comLinha test keeps Sim off when no record is shown,
    // where the comparison with "N" alone would check it.
    marca(RB_RedespachoSim, RB_RedespachoNao, comLinha && redespacho != QLatin1String("N"),
          redespacho == QLatin1String("N"));
}

void TFCadCidade::mostraComissao()
{
    // Outside Browse the caption belongs to DbChk_ComissaoClick, so field changes during an edit
    // do not touch it here.
    if (Qry->state() != DatasetState::Browse || Qry->isEmpty())
        return;
    const QString comissao = Qry->fieldByName(QStringLiteral("COMISSAO")).asString();
    if (comissao == QLatin1String("S"))
        DbChk_Comissao->setText(QStringLiteral("SIM"));
    else if (comissao == QLatin1String("N"))
        DbChk_Comissao->setText(QStringLiteral("NÃO"));
}

void TFCadCidade::DbChk_ComissaoClick()
{
    // Without an edit in progress the caption is left as mostraComissao set it.
    if (EmEdicao(*Qry))
        DbChk_Comissao->setText(DbChk_Comissao->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
}

// Copies the radio choices into the row. It has to run while the dataset is still being edited, so
// before the inherited GravarClick. When neither button of a pair is checked, the column keeps the
// value it had.
void TFCadCidade::gravaRadios()
{
    if (RB_Capital->isChecked())
        Qry->fieldByName(QStringLiteral("LOCALIZACAO")).setAsString(QStringLiteral("C"));
    else if (RB_Interior->isChecked())
        Qry->fieldByName(QStringLiteral("LOCALIZACAO")).setAsString(QStringLiteral("I"));
    if (RB_RedespachoSim->isChecked())
        Qry->fieldByName(QStringLiteral("REDESPACHO")).setAsString(QStringLiteral("S"));
    else if (RB_RedespachoNao->isChecked())
        Qry->fieldByName(QStringLiteral("REDESPACHO")).setAsString(QStringLiteral("N"));
}

void TFCadCidade::abreKm()
{
    const QVariant codigo = codigoAtual();
    // Without a key the grid is closed, so the distances of the city shown before do not stay on
    // screen.
    if (!codigo.isValid()) {
        QryKm->close();
        return;
    }
    AbreTabelaSimplesPorChave(*QryKm, nullptr, codigo.toString());
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadCidade::IncluirClick()
{
    // The inherited call comes first because the defaults below need the new row to be there.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("COMISSAO")).setAsString(QStringLiteral("N"));
    Qry->fieldByName(QStringLiteral("SIG_PAIS")).setAsString(QStringLiteral("BRZ"));
    Qry->fieldByName(QStringLiteral("REDESPACHO")).setAsString(QStringLiteral("N"));
    // These flags start as false rather than null, so a new city is active and has no river leg
    // until the user says otherwise.
    for (const char* campo : {"INATIVO", "TRECHO_FLUVIAL_SIG_SIGLAAEREA", "TRECHO_FLUVIAL_SIG_SIGLAAEREAAUX"})
        Qry->fieldByName(QLatin1String(campo)).setAsBoolean(false);
    // Writing single fields does not redraw the radio buttons, so this call is needed to show the
    // "N" set above as Não. If Sim were left checked, gravaRadios would replace the default with
    // "S". LOCALIZACAO has no default, so the user starts with neither locality checked.
    mostraRadios();
    Edt_Km->setText(QStringLiteral("0"));
    Edit("DESCRICAO")->setFocus();
}

void TFCadCidade::AlterarClick()
{
    TFCadModel::AlterarClick();
    Edt_Km->setText(QStringLiteral("0"));
}

// An inland city whose airport code asks for a road distance must have one, unless it is
// inactive, reached over a river leg, or not saved yet.
bool TFCadCidade::recusaKmBase()
{
    // Returns true when the save must be refused, after telling the user why.
    const korv::db::Field& km = Qry->fieldByName(QStringLiteral("KM_BASE"));
    const QVariant codigo = codigoAtual();
    // The local tests come first, so the database is asked only when none of them settles the
    // matter. A KM_BASE of 35 returns at once; 0 or null goes on to the other tests. The locality
    // is read from the button and not from LOCALIZACAO, because gravaRadios has not run yet at
    // this point.
    if ((!km.isNull() && km.asInteger() != 0) || !RB_Interior->isChecked() ||
        Qry->fieldByName(QStringLiteral("INATIVO")).asBoolean() ||
        Qry->fieldByName(QStringLiteral("TRECHO_FLUVIAL_SIG_SIGLAAEREA")).asBoolean() || !codigo.isValid())
        return false;
    // The database function decides from the city and its main airport code whether a distance is
    // required; the auxiliary code plays no part.
    const korv::db::Variant exige =
        ConsultaValor(QStringLiteral("select dbo.exigeKMBase(:codigo, :sigaerea) as ret"),
                      {codigo, Qry->fieldByName(QStringLiteral("SIG_SIGLAAEREA")).asString()});
    if (!korv::db::valueToBoolean(exige))
        return false;
    MensagemSistema(
        this,
        QStringLiteral("O Campo KM Base deve estar preenchido e diferente de 0 para cidades com Localização "
                       "Interior. Por favor verifique!"),
        MB_ICONWARNING);
    return true;
}

// Checks the city's name and state through a stored procedure. It only warns: nothing is returned
// to GravarClick, so the save goes on after the message.
void TFCadCidade::confereCorreios()
{
    korv::db::StoredProc check(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_CIDADE"));
    korv::db::Params& params = check.parameters();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("FK");
    params.byName(QStringLiteral("@DESCRICAO")).value =
        Qry->fieldByName(QStringLiteral("DESCRICAO")).asString();
    params.byName(QStringLiteral("@ESTADO")).value =
        Qry->fieldByName(QStringLiteral("SIG_ESTADO")).asString();
    // For a city not saved yet this is an invalid variant, so the check has to rest on name and
    // state.
    params.byName(QStringLiteral("@CODIGO")).value = codigoAtual();
    check.execute();
    // The answer is trimmed before the comparison, so "NÃO" padded with blanks still matches.
    // Other answers pass without a message.
    if (params.byName(QStringLiteral("@RETORNA")).asString().trimmed() == QStringLiteral("NÃO"))
        MensagemTitulo(
            this, QStringLiteral("Cidade não Localizada no cadastro dos Correios!\nInforme ao HelpDesk."),
            QStringLiteral("Atenção"), MB_ICONWARNING);
}

// Sends the notice for a save. An empty recipient list means no mail at all, and the text is the
// same for a new city as for a changed one.
void TFCadCidade::enviaAuditoria()
{
    const QString destinatarios =
        BuscaListaEmailAuditoria(QStringLiteral("CadCidade"), QStringLiteral("CadCidade"));
    if (destinatarios.isEmpty())
        return;
    EnviaEmailAuditoria(this, QStringLiteral("Auditoria"),
                        QStringLiteral("Alteração no Cadastro da Cidade de %1.")
                            .arg(Qry->fieldByName(QStringLiteral("DESCRICAO")).asString()),
                        destinatarios);
}

void TFCadCidade::GravarClick()
{
    // The order matters. Checks that can stop the save come first, the radio choices enter the row
    // just before it is stored, and the grid and the mail follow the store. An exception from the
    // inherited save therefore skips the mail.
    ExigeObrigatorios();
    if (recusaKmBase())
        throw korv::db::Abort();
    confereCorreios();
    gravaRadios();
    TFCadModel::GravarClick();
    // A new city gets its key only with the save, so the grid can be opened for it only now.
    abreKm();
    enviaAuditoria();
}

void TFCadCidade::ExcluirClick()
{
    // A false result leaves the screen as it is. After a deletion abreKm loads the distances of
    // the row that is now current, or closes the grid if there is none.
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    abreKm();
}

void TFCadCidade::CancelarClick()
{
    TFCadModel::CancelarClick();
    // An unsaved radio choice lives only in the buttons, so undoing the dataset's edit does not
    // undo it; the pair is set again from the row.
    mostraRadios();
}

void TFCadCidade::PesquisarClick()
{
    TFCadModel::PesquisarClick();
    abreKm();
}

void TFCadCidade::SairClick()
{
    // QryKm is a dataset of this class, so it is closed here before the inherited exit. QryIss
    // needs no such line, as the stateChanged handler closes it when Qry closes.
    QryKm->close();
    TFCadModel::SairClick();
}

// ---- ISS and kilometres ---------------------------------------------------------------------

void TFCadCidade::SB_LimpaIssClick()
{
    // The column can be changed only while the city is being edited; at other times the button
    // does nothing.
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("IDISS")).clear();
}

void TFCadCidade::SB_SigKmClick()
{
    Edt_SigKm->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFCadCidade::Bit_IncluiKmClick()
{
    // Only blank text is refused. The initial "0" counts as filled, so a distance of zero can be
    // stored.
    if (Edt_SigKm->text().trimmed().isEmpty() || Edt_Km->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Os campos de Sigla Aérea e KM são obrigatórios"));
        return;
    }
    // The same procedure object serves "+" and "-", so it is closed and its parameters are filled
    // again for each call. TIPO selects the action: "I" here, "E" in Bit_ExcluiKmClick.
    StoredKm->close();
    korv::db::Params& params = StoredKm->parameters();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    params.byName(QStringLiteral("@COD_CIDADE")).value = codigoAtual();
    // Trimmed and put in upper case, so "gru" is stored as "GRU".
    params.byName(QStringLiteral("@SIG_COMPETENCIA")).value = Edt_SigKm->text().trimmed().toUpper();
    params.byName(QStringLiteral("@KM_RODADO")).value = StrToInt(Edt_Km->text().trimmed());
    // The time is that of the workstation's clock, not of the database server.
    params.byName(QStringLiteral("@DT_INCLUSAO")).value = QDateTime::currentDateTime();
    params.byName(QStringLiteral("@USUA_INCLUSAO")).value = UsuarioLogado;
    params.byName(QStringLiteral("@TRECHO_FLUVIAL")).value = Chk_TrechoFluvialKm->isChecked();
    StoredKm->execute();
    // Reopening the grid brings in the new row. The inputs are cleared last, so if the procedure
    // throws, what the user typed is still there.
    abreKm();
    Edt_SigKm->clear();
    Edt_Km->setText(QStringLiteral("0"));
}

void TFCadCidade::Bit_ExcluiKmClick()
{
    // With the grid closed or empty there is no current row to take the code from.
    if (!QryKm->isActive() || QryKm->isEmpty())
        return;
    StoredKm->close();
    korv::db::Params& params = StoredKm->parameters();
    // A deletion fills only three parameters. The rest are blanked first, so the distance, date
    // and user of an earlier "+" are not sent along with it.
    for (korv::db::Param& param : params)
        param.value = QVariant();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    params.byName(QStringLiteral("@COD_CIDADE")).value = codigoAtual();
    // The row to delete is the grid's current one, identified by the city's key together with this
    // airport code.
    params.byName(QStringLiteral("@SIG_COMPETENCIA")).value =
        QryKm->fieldByName(QStringLiteral("SIG_COMPETENCIA")).value();
    StoredKm->execute();
    abreKm();
}
