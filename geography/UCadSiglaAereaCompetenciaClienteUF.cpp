/*
 * Keeps the competence rules of a client in a state, and beneath each saved rule a list of
 * competences exempt from it. The base class handles the rule in Qry; this class adds the
 * exception box, its own dataset QryExcecao and the two buttons that change it. Whenever the base
 * class signals regraMostrada, the exceptions are read again for the state and client now in Qry,
 * and the box is enabled or locked. Exceptions are written at once by their own procedure, apart
 * from the saving of the rule.
 */
#include "geography/UCadSiglaAereaCompetenciaClienteUF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

using korv::db::DatasetState;

// The grid query leaves out the inactive mark, which this screen shows in the form field
// TP_INATIVO instead. r.seq and r.sig_estado are read without having a grid column. No search
// settings are given, unlike in the sibling screens.
TFCadSiglaAereaCompetenciaClienteUF::TFCadSiglaAereaCompetenciaClienteUF(QWidget* parent)
    : TFCadCompetenciaBase(
          {.objeto = QStringLiteral("FCadSiglaAereaCompetenciaClienteUF"),
           .titulo = QStringLiteral("Competência por UF e Cliente"),
           .tabela = QStringLiteral("siglaaerea_competencia_cliente_uf"),
           .procedimento = QStringLiteral("STORED_IAE_SIGLAAEREA_COMPETENCIA_CLIENTE_UF"),
           .campoContexto = QStringLiteral("SIG_ESTADO"),
           .sqlGrade = QStringLiteral("select r.seq, r.sig_competencia, r.cod_cnpj_cpf, r.dt_vigencia, c.nome, r.sig_estado "
                                      "from dbo.siglaaerea_competencia_cliente_uf r "
                                      "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
                                      "where r.sig_estado = :contexto order by c.nome, r.dt_vigencia"),
           .colunas = {{.fieldName = QStringLiteral("SIG_COMPETENCIA"), .title = QStringLiteral("Competência")},
                       {.fieldName = QStringLiteral("COD_CNPJ_CPF"), .title = QStringLiteral("CNPJ")},
                       {.fieldName = QStringLiteral("DT_VIGENCIA"), .title = QStringLiteral("Vigência")},
                       {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Nome Cliente")}},
           .incluiSemRegras = true},
          parent)
{
    // The box must exist before the fields are declared, because DeclaraRegra receives it as the
    // ready widget of the last row. HabilitaCampos and the regraMostrada handler also use its
    // controls, so nothing that may call them should move above this line.
    QWidget* excecoes = montaExcecoes();
    DeclaraRegra({{{.campo = "SIG_ESTADO", .rotulo = "Estado", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                    .largura = 3, .pesquisa = "TFPesqSimplesEstado"}},
                  {{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ/CPF Cliente", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                    .largura = 15},
                   {.campo = "SB_PESQCLIENTE", .rotulo = "", .pronto = SB_PesqCliente},
                   {.campo = "NOME_CLIENTE", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .colunas = 2}},
                  {{.campo = "SIG_COMPETENCIA", .rotulo = "Sig. Comp.", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                    .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"},
                   {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
                   {.campo = "DT_VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data}},
                  {{.campo = "EXCECOES", .rotulo = "", .colunas = 4, .pronto = excecoes}}});
    // The list is read before the controls are set, so that both follow the same rule in Qry.
    connect(this, &TFCadCompetenciaBase::regraMostrada, this, [this] {
        abreExcecoes();
        habilitaExcecoes();
    });
}

QWidget* TFCadSiglaAereaCompetenciaClienteUF::montaExcecoes()
{
    GB_Excecoes = new QGroupBox(QStringLiteral("Exceções por Competência"), Painel);
    GB_Excecoes->setObjectName(QStringLiteral("GB_Excecoes"));
    auto* layout = new QVBoxLayout(GB_Excecoes);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Sig.Comp."), GB_Excecoes));
    EdtSigCompExcecao = new QLineEdit(GB_Excecoes);
    EdtSigCompExcecao->setObjectName(QStringLiteral("EdtSigCompExcecao"));
    // Airport codes have three letters, so longer input is stopped while typing.
    EdtSigCompExcecao->setMaxLength(3);
    MaiusculasAoDigitar(EdtSigCompExcecao);
    linha->addWidget(EdtSigCompExcecao);
    BtnIncluirExcecao = new QPushButton(QStringLiteral("+"), GB_Excecoes);
    BtnIncluirExcecao->setObjectName(QStringLiteral("BtnIncluirExcecao"));
    BtnExcluirExcecao = new QPushButton(QStringLiteral("-"), GB_Excecoes);
    BtnExcluirExcecao->setObjectName(QStringLiteral("BtnExcluirExcecao"));
    linha->addWidget(BtnIncluirExcecao);
    linha->addWidget(BtnExcluirExcecao);
    linha->addStretch();
    layout->addLayout(linha);
    // The dataset uses the connection of Qry and belongs to the form. It stays closed until
    // abreExcecoes gives it a state and a client, in the order in which the query names them.
    QryExcecao = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select sig_competencia, dt_hora, usuario from dbo.siglaaerea_competencia_cliente_uf_excecao "
                       "where sig_estado = :sig_estado and cod_cnpj_cpf = :cod_cnpj_cpf order by sig_competencia"),
        this);
    DBGridExcecao = CriaGradeLista(GB_Excecoes, QStringLiteral("DBGridExcecao"), QryExcecao,
                                   {{.fieldName = QStringLiteral("SIG_COMPETENCIA"), .title = QStringLiteral("Comp.")},
                                    {.fieldName = QStringLiteral("DT_HORA"), .title = QStringLiteral("Dt.Inclusão")},
                                    {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Responsável")}});
    layout->addWidget(DBGridExcecao);
    AoClicar(BtnIncluirExcecao, this, [this] { BtnIncluirExcecaoClick(); });
    AoClicar(BtnExcluirExcecao, this, [this] { BtnExcluirExcecaoClick(); });
    return GB_Excecoes;
}

// The exception controls do not follow the flag received: they are set after the base class has
// done its part, from the state of Qry.
void TFCadSiglaAereaCompetenciaClienteUF::HabilitaCampos(bool habilitado)
{
    TFCadCompetenciaBase::HabilitaCampos(habilitado);
    habilitaExcecoes();
}

// Exceptions belong to a saved rule, kept while it is only shown.
void TFCadSiglaAereaCompetenciaClienteUF::habilitaExcecoes()
{
    // Browse with a row means a saved rule is on display. While a rule is being typed, or when
    // there is none, an exception would have no state and client to hang on.
    const bool regraGravada = Qry->state() == DatasetState::Browse && !Qry->isEmpty();
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtSigCompExcecao, BtnIncluirExcecao, BtnExcluirExcecao})
        controle->setEnabled(regraGravada);
}

void TFCadSiglaAereaCompetenciaClienteUF::abreExcecoes()
{
    // Closing comes first, so that an early return leaves an empty list and not the exceptions of
    // the rule shown before.
    QryExcecao->close();
    const QString estado = CampoAtual(*Qry, QStringLiteral("SIG_ESTADO")).trimmed();
    const QString cliente = CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")).trimmed();
    if (estado.isEmpty() || cliente.isEmpty() || EmEdicao(*Qry))
        return;
    QryExcecao->setParamValues({estado, cliente});
    QryExcecao->open();
}

void TFCadSiglaAereaCompetenciaClienteUF::gravaExcecao(const QString& tipo, const QString& sigla)
{
    // The procedure answers with a message instead of raising its refusals: an empty RET_MSG means
    // the change was accepted. The state and client come from the rule in Qry, and the code is
    // trimmed and put in capitals, so " gru" is sent as "GRU".
    QueryPtr resposta = ExecutaSqlConexao(
        Qry->connection(),
        QStringLiteral("select ret_msg from dbo.stored_iae_siglaaerea_competencia_cliente_uf_excecao(:tipo, :estado, "
                       ":cliente, :sigla, null, null)"),
        {tipo, CampoAtual(*Qry, QStringLiteral("SIG_ESTADO")).trimmed(),
         CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")).trimmed(), sigla.trimmed().toUpper()},
        ABRE_CONSULTA, false);
    const QString recusa = resposta->fieldByName(QStringLiteral("RET_MSG")).asString().trimmed();
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING);
        return;
    }
    abreExcecoes();
}

void TFCadSiglaAereaCompetenciaClienteUF::BtnIncluirExcecaoClick()
{
    gravaExcecao(QStringLiteral("I"), EdtSigCompExcecao->text());
}

void TFCadSiglaAereaCompetenciaClienteUF::BtnExcluirExcecaoClick()
{
    // With no exception selected an empty code is sent, and the answer is left to the procedure.
    // The typed code in EdtSigCompExcecao plays no part in a removal.
    gravaExcecao(QStringLiteral("E"), QryExcecao->isActive() && !QryExcecao->isEmpty()
                                          ? CampoAtual(*QryExcecao, QStringLiteral("SIG_COMPETENCIA"))
                                          : QString());
}
