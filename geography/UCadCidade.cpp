#include "geography/UCadCidade.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "geography/UEmailAuditoria.h"
#include "geography/UGeografia.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

namespace {

// Two radio buttons of which neither may be checked (a city not yet classified).
void marca(QRadioButton* primeiro, QRadioButton* segundo, bool marcaPrimeiro, bool marcaSegundo)
{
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

}  // namespace

TFCadCidade::TFCadCidade(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // The buttons follow the rights of the screen's own menu entry, Tabela > Cidade > Cidade.
    SetVar(QStringLiteral("Tabela"), QStringLiteral("Cidade"), QStringLiteral("@RETORNACOD"), QString(), true,
           QStringLiteral("Cidade"), false, 1);
    FormCreate();
}

TFCadCidade::~TFCadCidade()
{
    SilenciaAoDestruir({ds});
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadCidade::montaTela()
{
    setObjectName(QStringLiteral("FCadCidade"));
    setWindowTitle(QStringLiteral("Cadastro de Cidade"));
    Qry->setSql(QStringLiteral(
        "select codigo, descricao, sig_estado, sig_pais, comissao, sig_agente, sig_siglaaerea, km_base, "
        "trecho_fluvial_sig_siglaaerea, sig_siglaaereaaux, km_base_aux, trecho_fluvial_sig_siglaaereaaux, "
        "localizacao, redespacho, idiss, cep_ini, cep_fim, cd_ibge, inativo, usuario_alteracao, "
        "dt_alteracao, "
        "afretamento, tag from dbo.cidade where codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CIDADE"));

    korv::db::Connection* conexao = Qry->connection();
    QryIss = new korv::db::Dataset(
        conexao, QStringLiteral("select idiss, aliquota, codigo from dbo.aliquota_iss order by idiss"), this);
    QryIss->setObjectName(QStringLiteral("QryIss"));
    QryKm = new korv::db::Dataset(
        conexao,
        QStringLiteral("select sig_competencia, km_rodado, case when trecho_fluvial then 'SIM' else 'NÃO' "
                       "end as fluvial, "
                       "dt_inclusao, usua_inclusao, trecho_fluvial from dbo.cidade_competencia_km "
                       "where cod_cidade = :cod_cidade order by sig_competencia"),
        this);
    QryKm->setObjectName(QStringLiteral("QryKm"));
    StoredKm = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_CIDADE_COMPETENCIA_KM"), this);
    StoredKm->setObjectName(QStringLiteral("StoredKm"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaDados());
    layout->addWidget(montaKm(), 1);
    resize(780, 640);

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
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* field) {
        if (!field)
            mostraRadios();
        mostraComissao();
    });
}

korv::ui::DBEdit* TFCadCidade::campoChave(QWidget* pai, const QString& nome, const QString& campo,
                                          const QString& checagem, const QString& mensagem,
                                          const QString& pesquisa, const QString& cadastro, QWidget* linha)
{
    auto* edit = CriaDBEdit(pai, ds, nome, campo);
    AoSair(edit, this, [this, edit, campo, checagem, mensagem] {
        ConfereChaveAoSair(this, *Qry, campo, checagem, mensagem, edit);
    });
    auto* fila = new QHBoxLayout(linha);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(edit);
    auto botao = [this, pai, fila, campo](const QString& sufixo, const QString& classe) {
        QAbstractButton* button =
            CriaBotaoPesquisa(pai, QStringLiteral("SB_%1%2").arg(sufixo, campo), classe);
        fila->addWidget(button);
        AoClicar(button, this, [this, campo, classe] { GravaRetorno(*Qry, campo, AbrePesquisa(classe)); });
    };
    botao(QStringLiteral("Pesq_"), pesquisa);
    if (!cadastro.isEmpty())
        botao(QStringLiteral("Cad_"), cadastro);
    return edit;
}

QWidget* TFCadCidade::montaDados()
{
    auto* dados = new QWidget(Painel);
    dados->setObjectName(QStringLiteral("PnlDados"));
    auto* layout = new QGridLayout(dados);
    auto linha = [dados] { return new QWidget(dados); };

    DbEdt_Codigo = CriaDBEdit(dados, ds, QStringLiteral("DbEdt_Codigo"), QStringLiteral("CODIGO"));
    DbEdt_Codigo->setReadOnlyField(true);
    DbEdt_Descricao = CriaDBEdit(dados, ds, QStringLiteral("DbEdt_Descricao"), QStringLiteral("DESCRICAO"));
    QWidget* uf = linha();
    DbEdt_UF = campoChave(dados, QStringLiteral("DbEdt_UF"), QStringLiteral("SIG_ESTADO"),
                          QStringLiteral("STORED_FK_ESTADO"), QStringLiteral("Sigla do Estado não Existe."),
                          QStringLiteral("TFPesqSimplesEstado"), QString(), uf);
    QWidget* pais = linha();
    DbEdt_Pais = campoChave(dados, QStringLiteral("DbEdt_Pais"), QStringLiteral("SIG_PAIS"),
                            QStringLiteral("STORED_FK_PAIS"), QStringLiteral("Sigla do País não Existe."),
                            QStringLiteral("TFPesqSimplesPais"), QStringLiteral("TFCadPais"), pais);
    QWidget* agente = linha();
    DbEdt_Agente =
        campoChave(dados, QStringLiteral("DbEdt_Agente"), QStringLiteral("SIG_AGENTE"),
                   QStringLiteral("STORED_FK_AGENTE"), QStringLiteral("Sigla do Agente não Existe."),
                   QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("TFCadAgente"), agente);
    DbChk_Comissao = CriaDBCheck(dados, ds, QStringLiteral("DbChk_Comissao"), QStringLiteral("NÃO"),
                                 QStringLiteral("COMISSAO"));
    DbChk_Comissao->setValues(QStringLiteral("S"), QStringLiteral("N"));
    connect(DbChk_Comissao, &QCheckBox::clicked, this, [this] { DbChk_ComissaoClick(); });

    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Codigo"), QStringLiteral("Código")), 0, 0);
    layout->addWidget(DbEdt_Codigo, 1, 0);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Descricao"),
                                 QStringLiteral("Nome da Cidade ( Não Abreviar)"), true),
                      0, 1, 1, 3);
    layout->addWidget(DbEdt_Descricao, 1, 1, 1, 3);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_UF"), QStringLiteral("UF"), true), 2, 0);
    layout->addWidget(uf, 3, 0);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Pais"), QStringLiteral("País"), true), 2, 1);
    layout->addWidget(pais, 3, 1);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Comissao"), QStringLiteral("Comissão")), 2, 2);
    layout->addWidget(DbChk_Comissao, 3, 2);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Agente"), QStringLiteral("Sigla Agente")), 2, 3);
    layout->addWidget(agente, 3, 3);

    // Airport code and auxiliary airport code, each with its road distance and river leg.
    auto grupoSigla = [&](const QString& titulo, const QString& sufixo, const QString& rotulo,
                          bool obrigatorio, const QString& campoKm, const QString& rotuloKm,
                          const QString& campoFluvial, const QString& rotuloFluvial,
                          korv::ui::DBEdit*& editSigla) {
        auto* grupo = new QGroupBox(titulo, dados);
        grupo->setObjectName(QStringLiteral("GB_") + sufixo);
        auto* grade = new QGridLayout(grupo);
        QWidget* fila = new QWidget(grupo);
        editSigla =
            campoChave(grupo, QStringLiteral("DbEdt_") + sufixo, QStringLiteral("SIG_") + sufixo.toUpper(),
                       QStringLiteral("STORED_FK_SIGLAAEREA"), QStringLiteral("Sigla Aérea não Existe."),
                       QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("TFCadSiglaAerea"), fila);
        grade->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_") + sufixo, rotulo, obrigatorio), 0, 0);
        grade->addWidget(fila, 1, 0);
        grade->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_") + campoKm, rotuloKm), 0, 1);
        auto* km = CriaDBEdit(grupo, ds, QStringLiteral("DbEdt_") + campoKm, campoKm);
        grade->addWidget(km, 1, 1);
        auto* fluvial =
            CriaDBCheck(grupo, ds, QStringLiteral("DbChk_") + campoFluvial, rotuloFluvial, campoFluvial);
        grade->addWidget(fluvial, 1, 2);
        return std::make_tuple(grupo, km, fluvial);
    };
    auto [grupoPrincipal, kmBase, fluvial] = grupoSigla(
        QStringLiteral("Sig. Aérea"), QStringLiteral("SiglaAerea"), QStringLiteral("Sigla Aérea"), true,
        QStringLiteral("KM_BASE"), QStringLiteral("KM Base"), QStringLiteral("TRECHO_FLUVIAL_SIG_SIGLAAEREA"),
        QStringLiteral("Trecho Fluv. Sig."), DbEdt_SiglaAerea);
    DbEdt_KmBase = kmBase;
    DbChk_TrechoFluvial = fluvial;
    auto grupoAux =
        grupoSigla(QStringLiteral("Sig. Aérea Aux."), QStringLiteral("SiglaAereaAux"),
                   QStringLiteral("Sigla Aérea Auxiliar"), false, QStringLiteral("KM_BASE_AUX"),
                   QStringLiteral("KM Base Aux."), QStringLiteral("TRECHO_FLUVIAL_SIG_SIGLAAEREAAUX"),
                   QStringLiteral("Trecho Fluv. Sig. Aux."), DbEdt_SiglaAereaAux);
    layout->addWidget(grupoPrincipal, 4, 0, 1, 2);
    layout->addWidget(std::get<0>(grupoAux), 4, 2, 1, 2);

    auto* localizacao = new QGroupBox(QStringLiteral("Localização"), dados);
    localizacao->setObjectName(QStringLiteral("GB_Localizacao"));
    RB_Capital = radio(localizacao, QStringLiteral("RB_Capital"), QStringLiteral("Capital"));
    RB_Interior = radio(localizacao, QStringLiteral("RB_Interior"), QStringLiteral("Interior"));
    auto* localLayout = new QHBoxLayout(localizacao);
    localLayout->addWidget(RB_Capital);
    localLayout->addWidget(RB_Interior);
    auto* redespacho = new QGroupBox(QStringLiteral("Redespacho"), dados);
    redespacho->setObjectName(QStringLiteral("GB_Redespacho"));
    RB_RedespachoSim = radio(redespacho, QStringLiteral("RB_RedespachoSim"), QStringLiteral("Sim"));
    RB_RedespachoNao = radio(redespacho, QStringLiteral("RB_RedespachoNao"), QStringLiteral("Não"));
    auto* redespachoLayout = new QHBoxLayout(redespacho);
    redespachoLayout->addWidget(RB_RedespachoSim);
    redespachoLayout->addWidget(RB_RedespachoNao);

    DBLC_Iss = new korv::ui::DBLookupCombo(dados);
    DBLC_Iss->setObjectName(QStringLiteral("DBLC_Iss"));
    DBLC_Iss->setLookup(QryIss, QStringLiteral("IDISS"), QStringLiteral("ALIQUOTA"));
    DBLC_Iss->bind(ds, QStringLiteral("IDISS"));
    SB_LimpaIss = CriaBotaoPesquisa(dados, QStringLiteral("SB_LimpaIss"), QStringLiteral("Limpa o ISS"));
    SB_LimpaIss->setText(QStringLiteral("X"));
    AoClicar(SB_LimpaIss, this, [this] { SB_LimpaIssClick(); });
    auto* iss = new QHBoxLayout;
    iss->addWidget(DBLC_Iss, 1);
    iss->addWidget(SB_LimpaIss);

    layout->addWidget(localizacao, 5, 0);
    layout->addWidget(redespacho, 5, 1);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Iss"), QStringLiteral("ISS")), 6, 0);
    layout->addLayout(iss, 7, 0);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_CepIni"), QStringLiteral("CEP Inicial")), 6, 1);
    layout->addWidget(CriaDBEdit(dados, ds, QStringLiteral("DbEdt_CepIni"), QStringLiteral("CEP_INI")), 7, 1);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_CepFim"), QStringLiteral("CEP Final")), 6, 2);
    layout->addWidget(CriaDBEdit(dados, ds, QStringLiteral("DbEdt_CepFim"), QStringLiteral("CEP_FIM")), 7, 2);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_Ibge"), QStringLiteral("Código IBGE")), 6, 3);
    layout->addWidget(CriaDBEdit(dados, ds, QStringLiteral("DbEdt_Ibge"), QStringLiteral("CD_IBGE")), 7, 3);
    DbChk_Inativo = CriaDBCheck(dados, ds, QStringLiteral("DbChk_Inativo"), QStringLiteral("Inativo"),
                                QStringLiteral("INATIVO"));
    layout->addWidget(DbChk_Inativo, 5, 2);
    auto* usuario =
        CriaDBEdit(dados, ds, QStringLiteral("DbEdt_UsuarioAlteracao"), QStringLiteral("USUARIO_ALTERACAO"));
    usuario->setReadOnlyField(true);
    auto* data = CriaDBEdit(dados, ds, QStringLiteral("DbEdt_DtAlteracao"), QStringLiteral("DT_ALTERACAO"));
    data->setReadOnlyField(true);
    layout->addWidget(CriaRotulo(dados, QStringLiteral("Lbl_UsuarioAlteracao"),
                                 QStringLiteral("Responsável pela Alteração")),
                      8, 0, 1, 2);
    layout->addWidget(usuario, 9, 0, 1, 2);
    layout->addWidget(
        CriaRotulo(dados, QStringLiteral("Lbl_DtAlteracao"), QStringLiteral("Data da Alteração")), 8, 2, 1,
        2);
    layout->addWidget(data, 9, 2, 1, 2);
    return dados;
}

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
    Edt_SigKm->setMaxLength(3);
    SB_SigKm =
        CriaBotaoPesquisa(grupo, QStringLiteral("SB_SigKm"), QStringLiteral("Pesquisa de Sigla Aérea"));
    AoClicar(SB_SigKm, this, [this] { SB_SigKmClick(); });
    Edt_Km = new QLineEdit(QStringLiteral("0"), grupo);
    Edt_Km->setObjectName(QStringLiteral("Edt_Km"));
    Chk_TrechoFluvialKm = new QCheckBox(QStringLiteral("Trecho Fluvial"), grupo);
    Chk_TrechoFluvialKm->setObjectName(QStringLiteral("Chk_TrechoFluvialKm"));
    Bit_IncluiKm = new QPushButton(QStringLiteral("+"), grupo);
    Bit_IncluiKm->setObjectName(QStringLiteral("Bit_IncluiKm"));
    AoClicar(Bit_IncluiKm, this, [this] { Bit_IncluiKmClick(); });
    Bit_ExcluiKm = new QPushButton(QStringLiteral("-"), grupo);
    Bit_ExcluiKm->setObjectName(QStringLiteral("Bit_ExcluiKm"));
    AoClicar(Bit_ExcluiKm, this, [this] { Bit_ExcluiKmClick(); });

    auto* layout = new QGridLayout(grupo);
    layout->addWidget(DBGridKm, 0, 0, 1, 7);
    layout->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_SigKm"), QStringLiteral("Sigla Aérea")), 1, 0);
    layout->addWidget(Edt_SigKm, 2, 0);
    layout->addWidget(SB_SigKm, 2, 1);
    layout->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_Km"), QStringLiteral("KM")), 1, 2);
    layout->addWidget(Edt_Km, 2, 2);
    layout->addWidget(Chk_TrechoFluvialKm, 2, 3);
    layout->addWidget(Bit_IncluiKm, 2, 4);
    layout->addWidget(Bit_ExcluiKm, 2, 5);
    layout->setColumnStretch(6, 1);
    return grupo;
}

// ---- State ----------------------------------------------------------------------------------

QVariant TFCadCidade::codigoAtual() const
{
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
    marca(RB_Capital, RB_Interior, localizacao == QLatin1String("C"), localizacao == QLatin1String("I"));
    const QString redespacho = CampoAtual(*Qry, QStringLiteral("REDESPACHO"));
    marca(RB_RedespachoSim, RB_RedespachoNao, comLinha && redespacho != QLatin1String("N"),
          redespacho == QLatin1String("N"));
}

void TFCadCidade::mostraComissao()
{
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
    if (EmEdicao(*Qry))
        DbChk_Comissao->setText(DbChk_Comissao->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
}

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
    if (!codigo.isValid()) {
        QryKm->close();
        return;
    }
    AbreTabelaSimplesPorChave(*QryKm, nullptr, codigo.toString());
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadCidade::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("COMISSAO")).setAsString(QStringLiteral("N"));
    Qry->fieldByName(QStringLiteral("SIG_PAIS")).setAsString(QStringLiteral("BRZ"));
    Qry->fieldByName(QStringLiteral("REDESPACHO")).setAsString(QStringLiteral("N"));
    for (const char* campo : {"INATIVO", "TRECHO_FLUVIAL_SIG_SIGLAAEREA", "TRECHO_FLUVIAL_SIG_SIGLAAEREAAUX"})
        Qry->fieldByName(QLatin1String(campo)).setAsBoolean(false);
    mostraRadios();
    Edt_Km->setText(QStringLiteral("0"));
    DbEdt_Descricao->setFocus();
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
    const korv::db::Field& km = Qry->fieldByName(QStringLiteral("KM_BASE"));
    const QVariant codigo = codigoAtual();
    if ((!km.isNull() && km.asInteger() != 0) || !RB_Interior->isChecked() ||
        Qry->fieldByName(QStringLiteral("INATIVO")).asBoolean() ||
        Qry->fieldByName(QStringLiteral("TRECHO_FLUVIAL_SIG_SIGLAAEREA")).asBoolean() || !codigo.isValid())
        return false;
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

void TFCadCidade::confereCorreios()
{
    korv::db::StoredProc check(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_CIDADE"));
    korv::db::Params& params = check.parameters();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("FK");
    params.byName(QStringLiteral("@DESCRICAO")).value =
        Qry->fieldByName(QStringLiteral("DESCRICAO")).asString();
    params.byName(QStringLiteral("@ESTADO")).value =
        Qry->fieldByName(QStringLiteral("SIG_ESTADO")).asString();
    params.byName(QStringLiteral("@CODIGO")).value = codigoAtual();
    check.execute();
    if (params.byName(QStringLiteral("@RETORNA")).asString().trimmed() == QStringLiteral("NÃO"))
        MensagemTitulo(
            this, QStringLiteral("Cidade não Localizada no cadastro dos Correios!\nInforme ao HelpDesk."),
            QStringLiteral("Erro ao gravar"), MB_ICONERROR);
}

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
    Qry->updateRecord();
    ExigeCampos(this, *Qry,
                {QStringLiteral("DESCRICAO"), QStringLiteral("SIG_ESTADO"), QStringLiteral("SIG_PAIS"),
                 QStringLiteral("SIG_SIGLAAEREA")});
    if (recusaKmBase())
        throw korv::db::Abort();
    confereCorreios();
    gravaRadios();
    TFCadModel::GravarClick();
    abreKm();
    enviaAuditoria();
}

void TFCadCidade::ExcluirClick()
{
    if (!ExcluiRegistro(*this))
        return;
    abreKm();
}

void TFCadCidade::CancelarClick()
{
    TFCadModel::CancelarClick();
    mostraRadios();
}

void TFCadCidade::PesquisarClick()
{
    const QString codigo =
        AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("VIEW_PESQUISACIDADE_INATIVA"));
    if (!codigo.isEmpty())
        AbreTabelaSimplesPorChave(*Qry, ds, codigo);
    else
        Qry->close();
    abreKm();
    TFCadModel::PesquisarClick();
}

void TFCadCidade::SairClick()
{
    RetornoPesquisa1 = CampoAtual(*Qry, QStringLiteral("CODIGO"));
    RetornoPesquisa2 = CampoAtual(*Qry, QStringLiteral("DESCRICAO"));
    RetornoPesquisa3 = CampoAtual(*Qry, QStringLiteral("SIG_ESTADO"));
    QryKm->close();
    TFCadModel::SairClick();
}

// ---- ISS and kilometres ---------------------------------------------------------------------

void TFCadCidade::SB_LimpaIssClick()
{
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("IDISS")).clear();
}

void TFCadCidade::SB_SigKmClick()
{
    Edt_SigKm->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFCadCidade::Bit_IncluiKmClick()
{
    if (Edt_SigKm->text().trimmed().isEmpty() || Edt_Km->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Os campos de Sigla Aérea e KM são obrigatórios"));
        return;
    }
    StoredKm->close();
    korv::db::Params& params = StoredKm->parameters();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    params.byName(QStringLiteral("@COD_CIDADE")).value = codigoAtual();
    params.byName(QStringLiteral("@SIG_COMPETENCIA")).value = Edt_SigKm->text().trimmed().toUpper();
    params.byName(QStringLiteral("@KM_RODADO")).value = StrToInt(Edt_Km->text().trimmed());
    params.byName(QStringLiteral("@DT_INCLUSAO")).value = QDateTime::currentDateTime();
    params.byName(QStringLiteral("@USUA_INCLUSAO")).value = UsuarioLogado;
    params.byName(QStringLiteral("@TRECHO_FLUVIAL")).value = Chk_TrechoFluvialKm->isChecked();
    StoredKm->execute();
    abreKm();
    Edt_SigKm->clear();
    Edt_Km->setText(QStringLiteral("0"));
}

void TFCadCidade::Bit_ExcluiKmClick()
{
    if (!QryKm->isActive() || QryKm->isEmpty())
        return;
    StoredKm->close();
    korv::db::Params& params = StoredKm->parameters();
    for (korv::db::Param& param : params)
        param.value = QVariant();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    params.byName(QStringLiteral("@COD_CIDADE")).value = codigoAtual();
    params.byName(QStringLiteral("@SIG_COMPETENCIA")).value =
        QryKm->fieldByName(QStringLiteral("SIG_COMPETENCIA")).value();
    StoredKm->execute();
    abreKm();
}
