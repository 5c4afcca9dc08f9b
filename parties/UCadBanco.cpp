/*
 * Edits one row of dbo.banco, read by its sigla and written through STORED_IAE_BANCO. The
 * constructor sets the query and procedure, declares the fields, limits the length of their edits
 * and ends with SetVar and FormCreate. The two overrides run the base version first and then add
 * what is special to a bank: the key is open during an insert only, and a new row starts with its
 * five charging flags at N.
 */
#include "parties/UCadBanco.h"

#include "platform/ui/DBControls.h"

namespace {

// A "S"/"N" flag and its percentage, side by side.
LinhaCampos LinhaCobranca(const char* flag, const char* rotuloFlag, const char* percentual, const char* rotuloPercentual)
{
    // No link is made between the two fields: unchecking the flag leaves the percentage as it was
    // typed. The COBRAR_MULTA line, for instance, is a check box that stores S or N and, beside
    // it, a number edit 8 wide on MULTA.
    return {{.campo = flag, .rotulo = rotuloFlag, .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"},
            {.campo = percentual, .rotulo = rotuloPercentual, .tipo = TipoCampo::Numero, .largura = 8}};
}

}  // namespace

TFCadBanco::TFCadBanco(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadBanco"));
    setWindowTitle(QStringLiteral("Cadastro de Banco"));
    Qry->setSql(QStringLiteral(
        "select sigla, banco, descricao, agencia, digito_agencia, contacorrente, digito_conta, cod_carteira, "
        "variacao_carteira, cod_moeda, especie_titulo, cod_cip, cod_emp_banco, cod_transmissao, ultima_remessa, "
        "conceder_desconto, desconto, conceder_abatimento, abatimento, cobrar_multa, multa, cobrar_mora, mora, "
        "protestar_titulo, protesto from dbo.banco where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_BANCO"));
    std::vector<LinhaCampos> linhas = {
        {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
         {.campo = "BANCO", .rotulo = "Banco", .nome = "DbEdt_Banco", .largura = 5},
         {.campo = "DESCRICAO", .rotulo = "Nome", .obrigatorio = true, .nome = "DbEdt_Nome", .colunas = 3}},
        {{.campo = "AGENCIA", .rotulo = "Agência", .nome = "DbEdt_Agencia", .largura = 8},
         {.campo = "DIGITO_AGENCIA", .rotulo = "Dígito Ag.", .largura = 3},
         {.campo = "CONTACORRENTE", .rotulo = "Conta Corrente", .nome = "DbEdt_ContaCorrente", .largura = 11},
         {.campo = "DIGITO_CONTA", .rotulo = "Dígito C/C", .largura = 3}},
        {{.campo = "COD_CARTEIRA", .rotulo = "Carteira", .largura = 5},
         {.campo = "VARIACAO_CARTEIRA", .rotulo = "Variação Carteira", .largura = 5},
         {.campo = "COD_MOEDA", .rotulo = "Moeda", .largura = 5},
         {.campo = "ESPECIE_TITULO", .rotulo = "Espec. Título", .largura = 8},
         {.campo = "COD_CIP", .rotulo = "Cod. CIP", .largura = 5}},
        {{.campo = "COD_EMP_BANCO", .rotulo = "Código Empresa no Banco", .largura = 22, .colunas = 2},
         {.campo = "COD_TRANSMISSAO", .rotulo = "Código de Transmissão", .largura = 17, .colunas = 2},
         {.campo = "ULTIMA_REMESSA", .rotulo = "Última Remessa", .tipo = TipoCampo::Leitura, .largura = 5}},
        LinhaCobranca("CONCEDER_DESCONTO", "Conceder Desconto ?", "DESCONTO", "Percentual de Desconto :"),
        LinhaCobranca("CONCEDER_ABATIMENTO", "Conceder Abatimento ?", "ABATIMENTO", "Percentual de Abatimento : "),
        LinhaCobranca("COBRAR_MULTA", "Cobrar Multa ?", "MULTA", "Percentual de Multa :"),
        LinhaCobranca("COBRAR_MORA", "Cobrar Mora Dia?", "MORA", "Percentual de Mora :"),
        LinhaCobranca("PROTESTAR_TITULO", "Protestar Título?", "PROTESTO", "Percentual de Protesto :"),
    };
    // linhas is moved from here and must not be read afterwards. The edits that the loop below
    // looks up by column come from this call, so it has to run first.
    DeclaraCampos(std::move(linhas));
    // Limits in characters, apart from the display widths above: SIGLA shows 4 wide but takes 2. A
    // QLineEdit also cuts text set by the program at this limit, so none may be shorter than the
    // data its column holds. A percentage takes three characters, enough for 100.
    for (const auto& [campo, limite] : {std::pair{"SIGLA", 2}, {"BANCO", 3}, {"DESCRICAO", 50}, {"AGENCIA", 6},
                                        {"DIGITO_AGENCIA", 1}, {"CONTACORRENTE", 9}, {"DIGITO_CONTA", 1},
                                        {"COD_CARTEIRA", 3}, {"VARIACAO_CARTEIRA", 3}, {"COD_MOEDA", 3},
                                        {"ESPECIE_TITULO", 6}, {"COD_CIP", 3}, {"COD_EMP_BANCO", 20},
                                        {"COD_TRANSMISSAO", 15}, {"DESCONTO", 3}, {"ABATIMENTO", 3}, {"MULTA", 3},
                                        {"MORA", 3}, {"PROTESTO", 3}})
        Edit(QString::fromLatin1(campo))->setMaxLength(limite);
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Banco",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesBanco",
            .retornos = {"SIGLA", "BANCO", "DESCRICAO"}});
    FormCreate();
}

void TFCadBanco::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The sigla is the bank's key: typed once, when the bank is included.
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    // Set after the base call so that this result is the one that stays. It follows the dataset
    // state and not habilitado: in a change the sigla stays closed although the other fields open.
    Rotulo(QStringLiteral("SIGLA"))->setEnabled(inserindo);
    Edit(QStringLiteral("SIGLA"))->setEnabled(inserindo);
}

void TFCadBanco::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Written after the base call, which starts the new row. Without this the flags would be null,
    // which is neither the checked value S nor the unchecked value N of their boxes.
    for (const char* flag : {"CONCEDER_DESCONTO", "CONCEDER_ABATIMENTO", "COBRAR_MULTA", "COBRAR_MORA", "PROTESTAR_TITULO"})
        Qry->fieldByName(QString::fromLatin1(flag)).setValue(QStringLiteral("N"));
    Edit(QStringLiteral("SIGLA"))->setFocus();
}
