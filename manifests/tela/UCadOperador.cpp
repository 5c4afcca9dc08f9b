/*
 * Builds the operator screen over one row of dbo.operador, chosen by matricula, and saves it
 * through the stored procedure set here. The constructor prepares the query, the procedure and the
 * two special editors before it lays out the fields, because the layout takes those editors
 * ready-made. SetVar then says which values go back to a caller, and FormCreate finishes the form.
 * CpfExit and IncluirClick add this screen's own check and defaults to what TFCadModel does.
 */
#include "manifests/tela/UCadOperador.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "manifests/tela/UCamposFrota.h"
#include "platform/ui/DBControls.h"

TFCadOperador::TFCadOperador(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperador"));
    setWindowTitle(QStringLiteral("Cadastro de Operador"));
    Qry->setSql(QStringLiteral("select * from dbo.operador where matricula = :matricula"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERADOR"));
    // The department is a cost centre, chosen by its name.
    QryDepartamento = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select cen_codigo, cen_nome from contfin.quelvi_centrodecusto order by cen_nome"), this);
    // The list has to be open before setLookup uses it. The combo shows CEN_NOME and stores
    // CEN_CODIGO in ID_DEPARTAMENTO.
    QryDepartamento->open();
    cbxDepartamento = new korv::ui::DBLookupCombo(Painel);
    cbxDepartamento->setObjectName(QStringLiteral("cbxDepartamento"));
    cbxDepartamento->setLookup(QryDepartamento, QStringLiteral("CEN_CODIGO"), QStringLiteral("CEN_NOME"));
    cbxDepartamento->bind(ds, QStringLiteral("ID_DEPARTAMENTO"));
    RgTpOperador = new korv::ui::DBRadioGroup(QStringLiteral("Tipo Operador"), Painel);
    RgTpOperador->setObjectName(QStringLiteral("RgTpOperador"));
    // Labels and stored codes are two lists matched by position, so a new type must go at the same
    // place in both. The third label, CONTRATADOR, stores the third code, T.
    RgTpOperador->setItems({QStringLiteral("AJUDANTE"), QStringLiteral("CONFERENTE"), QStringLiteral("CONTRATADOR"),
                            QStringLiteral("EXPEDIDOR"), QStringLiteral("ESTOQUISTA"), QStringLiteral("ADMINISTRATIVO"),
                            QStringLiteral("COORDENADOR PA")},
                           {QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("E"),
                            QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("C")});
    RgTpOperador->bind(ds, QStringLiteral("TP_OPERADOR"));
    DeclaraCampos({
        {{.campo = "MATRICULA", .rotulo = "Matrícula", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .largura = 6,
          .pesquisa = "TFPesqSimplesGrupoEmpresa"},
         {.campo = "APELIDO", .rotulo = "Apelido", .largura = 20},
         {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca}},
        {{.campo = "NOME", .rotulo = "Nome", .obrigatorio = true, .colunas = 3},
         {.campo = "TP_OPERADOR", .rotulo = "", .pronto = RgTpOperador}},
        {{.campo = "ADMISSAO", .rotulo = "Admissão", .tipo = TipoCampo::Data},
         {.campo = "DEMISSSAO", .rotulo = "Demissão", .tipo = TipoCampo::Data},
         {.campo = "RG", .rotulo = "R.G.", .largura = 14},
         {.campo = "CPF", .rotulo = "C.P.F", .largura = 11}},
        {{.campo = "TELEFONE", .rotulo = "Telefone (s)", .colunas = 2},
         {.campo = "ID_RH", .rotulo = "Crachá/ID RH", .largura = 10},
         {.campo = "ID_DEPARTAMENTO", .rotulo = "Id Depto", .colunas = 2, .pronto = cbxDepartamento}},
        {hora("UTIL_HORA_INICIO", "Dias úteis"), hora("UTIL_HORA_FIM", ""), hora("SAB_HORA_INICIO", "Sabádo"),
         hora("SAB_HORA_FIM", "")},
        {hora("DOMINGO_HORA_INICIO", "Domingo/Feriados"), hora("DOMINGO_HORA_FIM", "")},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Operador",
            .paramRetorno1 = "@RETORNAMATRICULA",
            .pesquisa = "TFPesqSimplesOperador",
            .retornos = {"MATRICULA", "NOME", ""}});
    FormCreate();
    // Hooked after DeclaraCampos, which creates the CPF box that Edit looks up.
    AoSair(Edit(QStringLiteral("CPF")), this, [this] { CpfExit(); });
}

// A CPF typed is checked when left (the verdict is recorded); an invalid one is emptied.
void TFCadOperador::CpfExit()
{
    korv::ui::DBEdit* cpf = Edit(QStringLiteral("CPF"));
    const QString texto = cpf->text().trimmed();
    // The tests run left to right, so the validator is called only for a CPF that is not blank and
    // only while a record is being added or changed. Browsing with Tab through a stored operator
    // checks nothing.
    if (texto.isEmpty() || Acao().isEmpty() || ValidaCNPJCPFColeta(texto))
        return;
    MensagemSistema(this, QStringLiteral("CPF Inválido !!!."), MB_ICONWARNING);
    // The field is set to null, not just the box, so the rejected number cannot reach the save;
    // focus then returns for another try.
    Qry->fieldByName(QStringLiteral("CPF")).setValue(QVariant());
    cpf->setFocus();
}

void TFCadOperador::IncluirClick()
{
    // The base call starts the new record, so the defaults must follow it. A new operator begins
    // as AJUDANTE (code A), active, in the group of the logged-in user.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("TP_OPERADOR")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("INATIVO")).setValue(false);
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Edit(QStringLiteral("NOME"))->setFocus();
}
