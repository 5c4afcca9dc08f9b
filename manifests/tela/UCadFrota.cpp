/*
 * Builds four registers on the same base form: operators, vehicle models, drivers and vehicles.
 * Each constructor sets a query by key and a stored procedure, declares its fields row by row,
 * names the values to hand back and ends the setup with FormCreate. Operators, drivers and
 * vehicles also override IncluirClick, which lets the base class start the record and then fills
 * in defaults. Operators add two ready-made controls and a CPF check, and drivers add a detail
 * list of insurer releases with its own query and procedure.
 */
#include "manifests/tela/UCadFrota.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"

namespace {

// A check box of a 'S'/'N' field.
CampoTela marcaSN(const char* campo, const char* rotulo)
{
    // The pair of values makes the box read and write the letters. A Marca field declared without
    // them, such as the operator's INATIVO, is given a boolean instead.
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"};
}

// Start and end times are declared side by side, and the end time often has an empty label, so
// that the pair reads as one entry: "Domingo/Feriados", start, end.
CampoTela hora(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Misto, .largura = 6};
}

}  // namespace

// --- Operators -------------------------------------------------------------------------------------

TFCadOperador::TFCadOperador(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperador"));
    setWindowTitle(QStringLiteral("Cadastro de Operador"));
    Qry->setSql(QStringLiteral("select * from dbo.operador where matricula = :matricula"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERADOR"));
    // The department is a cost centre, chosen by its name.
    QryDepartamento = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select cen_codigo, cen_nome from contfin.quelvi_centrodecusto order by cen_nome"), this);
    // Opened once while the form is built, before the combo is attached to it. Nothing in this
    // class reads the list again, so the form works with the cost centres found at this moment.
    QryDepartamento->open();
    // This combo and the radio group below are created before DeclaraCampos because the field list
    // takes them through .pronto as finished controls.
    cbxDepartamento = new korv::ui::DBLookupCombo(Painel);
    cbxDepartamento->setObjectName(QStringLiteral("cbxDepartamento"));
    // The user sees CEN_NOME, while CEN_CODIGO is the value that goes to ID_DEPARTAMENTO.
    cbxDepartamento->setLookup(QryDepartamento, QStringLiteral("CEN_CODIGO"), QStringLiteral("CEN_NOME"));
    cbxDepartamento->bind(ds, QStringLiteral("ID_DEPARTAMENTO"));
    RgTpOperador = new korv::ui::DBRadioGroup(QStringLiteral("Tipo Operador"), Painel);
    RgTpOperador->setObjectName(QStringLiteral("RgTpOperador"));
    // Captions and codes pair by position: the third caption, CONTRATADOR, is stored as T. The
    // codes are not simply first letters (CONFERENTE is F, ESTOQUISTA is O, ADMINISTRATIVO is M),
    // so a new type needs an entry at the same place in both lists.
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
    // Hooked up last because the CPF edit exists only after the fields have been declared.
    AoSair(Edit(QStringLiteral("CPF")), this, [this] { CpfExit(); });
}

// A CPF typed is checked when left (the verdict is recorded); an invalid one is emptied.
void TFCadOperador::CpfExit()
{
    korv::ui::DBEdit* cpf = Edit(QStringLiteral("CPF"));
    const QString texto = cpf->text().trimmed();
    // The tests run from left to right and stop at the first that holds. The validation, with its
    // recording, is therefore reached only for a non-empty text while an insert or edit is under
    // way; moving through the field when just viewing a record does nothing.
    if (texto.isEmpty() || Acao().isEmpty() || ValidaCNPJCPFColeta(texto))
        return;
    MensagemSistema(this, QStringLiteral("CPF Inválido !!!."), MB_ICONWARNING);
    // The field is set to null, not to an empty string, and through the dataset, so that record
    // and bound edit agree.
    Qry->fieldByName(QStringLiteral("CPF")).setValue(QVariant());
    // Focus returns for another try. The user is not held there: with the CPF now empty, leaving
    // again passes the first test above.
    cpf->setFocus();
}

void TFCadOperador::IncluirClick()
{
    // The base class has to start the new record before the fields below can be given values.
    TFCadModel::IncluirClick();
    // A is the code of AJUDANTE in the radio group, so a new operator starts as a helper unless
    // another type is chosen.
    Qry->fieldByName(QStringLiteral("TP_OPERADOR")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("INATIVO")).setValue(false);
    // The group is only a starting value here, since the form shows COD_GRUPOEMPRESA as a field
    // with a search of its own.
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Edit(QStringLiteral("NOME"))->setFocus();
}

// --- Vehicle models --------------------------------------------------------------------------------

TFCadModeloVeiculo::TFCadModeloVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadModeloVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Modelo de Veículos"));
    Qry->setSql(QStringLiteral("select * from dbo.modeloveiculo where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MODELOVEICULO"));
    // The search and register forms are given as text, so renaming one of those classes raises no
    // compile error here; the strings must be changed by hand.
    DeclaraCampos({
        {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .largura = 6},
         {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
        {{.campo = "AUTONOMIA", .rotulo = "Autonomia Km/L", .tipo = TipoCampo::Numero, .largura = 8},
         {.campo = "QUANT_CAPACIDADE", .rotulo = "Capacidade", .tipo = TipoCampo::Numero, .largura = 8},
         {.campo = "SIG_VEICULO_CLASSIFICACAO", .rotulo = "Classificação do veículo - (ROL)", .largura = 6,
          .colunas = 2, .pesquisa = "TFPesqSimplesVeiculoClassificacao", .cadastro = "TFCadModeloVeiculoClassificacao"}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Modelo Veículo",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesModeloVeiculo",
            .retornos = {"SIGLA", "DESCRICAO", ""}});
    // No insert override follows for this class: a new model starts with whatever the base form
    // gives it, and the user types the sigla and description, both mandatory.
    FormCreate();
}

// --- Drivers ---------------------------------------------------------------------------------------

TFCadMotorista::TFCadMotorista(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadMotorista"));
    setWindowTitle(QStringLiteral("Cadastro de Motorista"));
    // Drivers are keyed by CPF, which is also the value the release list below uses to find its
    // rows.
    Qry->setSql(QStringLiteral("select * from dbo.motorista where cpf = :cpf"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MOTORISTA"));
    DeclaraCampos({
        {{.campo = "CPF", .rotulo = "CPF", .obrigatorio = true, .nome = "EdtCpf", .largura = 12},
         {.campo = "NOME", .rotulo = "Nome ( Não Abreviar )", .obrigatorio = true, .colunas = 2},
         {.campo = "APELIDO", .rotulo = "Apelido", .largura = 20}},
        {{.campo = "RG", .rotulo = "RG.", .largura = 15},
         {.campo = "EMISSOR_RG", .rotulo = "Emissor RG.", .largura = 10},
         {.campo = "TP_MOTORISTA", .rotulo = "Tipo", .largura = 2},
         marcaSN("ATIVO", "Cadastro Ativo")},
        {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 10},
         {.campo = "ENDERECO", .rotulo = "Endereço", .colunas = 2},
         {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6}},
        {{.campo = "ENDERECO_COMPL", .rotulo = "Compl.", .largura = 20},
         {.campo = "BAIRRO", .rotulo = "Bairro", .largura = 30},
         {.campo = "CEP", .rotulo = "CEP", .largura = 8},
         {.campo = "COD_CIDADE", .rotulo = "Cidade", .tipo = TipoCampo::Numero, .largura = 8,
          .pesquisa = "TFPesqSimplesCidade"}},
        {{.campo = "CNH", .rotulo = "CNH", .largura = 15},
         {.campo = "CATEGORIA_CNH", .rotulo = "Categoria", .largura = 2},
         {.campo = "VALIDADE", .rotulo = "Validade", .tipo = TipoCampo::Data},
         {.campo = "PRONTUARIO", .rotulo = "Prontuário", .largura = 15}},
        {{.campo = "TELEFONE", .rotulo = "Telefone", .largura = 25},
         {.campo = "CONTATO", .rotulo = "Contato", .largura = 25},
         hora("EXPEDIENTE_INI", "Expediente Início"), hora("EXPEDIENTE_FIM", "Expediente Final")},
    });
    auto* grupo = new QGroupBox(QStringLiteral("Liberação Seguradora"), this);
    grupo->setObjectName(QStringLiteral("GB_Liberacao"));
    auto* layout = new QVBoxLayout(grupo);
    // The releases form a detail of the driver: ligacoes ties CPF in the rows to CPF in the main
    // record, and ID_LIBERACAO identifies a row, with @RETORNA_SEQ as its return parameter. The
    // number appears in the grid but is not among the fields to type. Sorting by validade_consulta
    // in descending order puts the release that expires last at the top. Insurer name and validity
    // date are mandatory; the release number and consultation date are not.
    Liberacoes = new TListaDetalhe(
        this, {.sufixo = "Liberacao",
               .sql = "select * from dbo.motorista_liberacao_seguro where cpf = :cpf order by validade_consulta desc",
               .procedimento = "STORED_IAE_MOTORISTA_LIBERACAO_SEGURO",
               .ligacoes = {{"CPF", "CPF"}},
               .chaveMestre = "CPF",
               .campoLinha = "ID_LIBERACAO",
               .retornoLinha = "@RETORNA_SEQ",
               .colunas = {{"ID_LIBERACAO", "Seq."},
                           {"NOME_SEGURADORA", "Nome Seguradora"},
                           {"NUM_LIBERACAO", "Num. Liberação"},
                           {"DATA_CONSULTA", "Data Consulta"},
                           {"VALIDADE_CONSULTA", "Validade Consulta"}},
               .campos = {{{.campo = "NOME_SEGURADORA", .rotulo = "Nome da Seguradora", .obrigatorio = true, .colunas = 2},
                           {.campo = "NUM_LIBERACAO", .rotulo = "Num. Liberação", .largura = 15}},
                          {{.campo = "DATA_CONSULTA", .rotulo = "Data da Consulta", .tipo = TipoCampo::Data},
                           {.campo = "VALIDADE_CONSULTA", .rotulo = "Validade da Consulta", .tipo = TipoCampo::Data,
                            .obrigatorio = true}}}},
        grupo);
    layout->addWidget(Liberacoes);
    // Painel must already have a layout here, so this stays below DeclaraCampos. Adding the box to
    // that layout also makes Painel its parent in place of the form, as Qt does for widgets put
    // into a layout.
    Painel->layout()->addWidget(grupo);
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Motorista",
            .nivel4 = "Motorista",
            .paramRetorno1 = "@RETORNACPF",
            .pesquisa = "TFPesqSimplesMotorista",
            .retornos = {"CPF", "NOME", ""}});
    FormCreate();
}

void TFCadMotorista::IncluirClick()
{
    TFCadModel::IncluirClick();
    // A new driver starts as type A and active. ATIVO takes the letter S because its check box was
    // declared through marcaSN.
    Qry->fieldByName(QStringLiteral("TP_MOTORISTA")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    // The group has no field on this form, so a new driver gets it here from the logged user's
    // group and cannot change it on screen.
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    // Typing starts at CPF, the key of the record.
    Edit(QStringLiteral("CPF"))->setFocus();
}

// --- Vehicles --------------------------------------------------------------------------------------

TFCadVeiculo::TFCadVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Veículo"));
    Qry->setSql(QStringLiteral("select * from dbo.veiculo where placa = :placa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VEICULO"));
    // Several fields look alike but lead to different places. CNPJ_CPF picks from the drivers,
    // while CPF_PROPRIETARIO uses the search for clients and drivers. COD_CIDADE_PLACA and
    // COD_CIDADE share one city search but store separate cities, one for the plate and one for
    // the address. Only the model also names a register form.
    DeclaraCampos({
        {{.campo = "PLACA", .rotulo = "Placa", .obrigatorio = true, .nome = "EdtPlaca", .largura = 8},
         {.campo = "TIPO_VEICULO", .rotulo = "Tipo", .largura = 2},
         {.campo = "TP_PROPRIEDADE", .rotulo = "Propriedade", .largura = 2},
         {.campo = "TP_CARROCERIA", .rotulo = "Carroceria", .largura = 2},
         marcaSN("ATIVO", "Cadastro Ativo")},
        {{.campo = "CNPJ_CPF", .rotulo = "CPF Motorista", .largura = 12, .pesquisa = "TFPesqSimplesMotorista"},
         {.campo = "NOME", .rotulo = "Nome do Usuário ( Não Abreviar )", .colunas = 3}},
        {{.campo = "CPF_PROPRIETARIO", .rotulo = "Proprietário", .largura = 14, .pesquisa = "TFPesqClienteMotorista"},
         {.campo = "SIG_MODELOVEICULO", .rotulo = "Modelo", .largura = 6, .pesquisa = "TFPesqSimplesModeloVeiculo",
          .cadastro = "TFCadModeloVeiculo"},
         {.campo = "COR", .rotulo = "Cor", .largura = 20},
         {.campo = "COD_CIDADE_PLACA", .rotulo = "Cidade da Placa", .tipo = TipoCampo::Numero, .largura = 8,
          .pesquisa = "TFPesqSimplesCidade"}},
        {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 10},
         {.campo = "ENDERECO", .rotulo = "Endereço", .colunas = 2},
         {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6}},
        {{.campo = "BAIRRO", .rotulo = "Bairro", .largura = 20},
         {.campo = "CEP", .rotulo = "CEP", .largura = 8},
         {.campo = "COD_CIDADE", .rotulo = "Cidade", .tipo = TipoCampo::Numero, .largura = 8,
          .pesquisa = "TFPesqSimplesCidade"}},
        {{.campo = "CERTIFICADO", .rotulo = "Certificado", .largura = 20},
         {.campo = "RENAVAM", .rotulo = "Renavam", .largura = 15},
         {.campo = "CHASSI", .rotulo = "Chassi", .largura = 30},
         {.campo = "MOTOR", .rotulo = "Motor", .largura = 30}},
        {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .largura = 6,
          .pesquisa = "TFPesqSimplesGrupoEmpresa"},
         {.campo = "ID_AJUDANTE", .rotulo = "Ajudante", .tipo = TipoCampo::Numero, .largura = 6}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Veículos",
            .nivel4 = "Cadastro de Veículo",
            .paramRetorno1 = "@RETORNAPLACA",
            .pesquisa = "TFPesqSimplesVeiculo",
            .retornos = {"PLACA", "NOME", ""}});
    FormCreate();
}

void TFCadVeiculo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // These three codes are editable starting values: each has a two-character field on the form
    // where the user can replace it.
    Qry->fieldByName(QStringLiteral("TIPO_VEICULO")).setValue(QStringLiteral("M"));
    Qry->fieldByName(QStringLiteral("TP_PROPRIEDADE")).setValue(QStringLiteral("F"));
    Qry->fieldByName(QStringLiteral("TP_CARROCERIA")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    // ID_OPERACAO is not on the form, so a new vehicle gets an explicit 0 here and not a null.
    Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(0);
    // In contrast to the driver form, the group is also a field here, so the logged user's group
    // can be replaced before saving.
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Edit(QStringLiteral("PLACA"))->setFocus();
}
