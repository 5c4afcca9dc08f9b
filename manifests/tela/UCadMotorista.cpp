#include "manifests/tela/UCadMotorista.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UListaDetalhe.h"
#include "manifests/tela/UCamposFrota.h"

TFCadMotorista::TFCadMotorista(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadMotorista"));
    setWindowTitle(QStringLiteral("Cadastro de Motorista"));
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
    Qry->fieldByName(QStringLiteral("TP_MOTORISTA")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Edit(QStringLiteral("CPF"))->setFocus();
}
