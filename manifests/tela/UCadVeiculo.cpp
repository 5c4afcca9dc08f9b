#include "manifests/tela/UCadVeiculo.h"

#include "FuncaoGlobal/UGlobais.h"
#include "manifests/tela/UCamposFrota.h"

TFCadVeiculo::TFCadVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Veículo"));
    Qry->setSql(QStringLiteral("select * from dbo.veiculo where placa = :placa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VEICULO"));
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
    Qry->fieldByName(QStringLiteral("TIPO_VEICULO")).setValue(QStringLiteral("M"));
    Qry->fieldByName(QStringLiteral("TP_PROPRIEDADE")).setValue(QStringLiteral("F"));
    Qry->fieldByName(QStringLiteral("TP_CARROCERIA")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(0);
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Edit(QStringLiteral("PLACA"))->setFocus();
}
