// Deleting a client takes only what is its own: a client that other records name is refused
// with what names it, and the lists its company shares by CNPJ root stay with the company.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

const QString kMatriz = QStringLiteral("11444777000161");
const QString kFilial = QStringLiteral("11444777000242");
const QString kOutro = QStringLiteral("60123456000170");  // a demo client of another company

class ClienteExclusaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Two establishments of one company, each its own billing party, nothing else of theirs.
        runScript(QStringLiteral(
                      "delete from dbo.cliente_pagador_excecao where codigo_cnpj_cpf_excecao like '11444777%';"
                      "delete from dbo.servico where left(cd_cnpj_cpf, 8) = '11444777';"
                      "update dbo.cliente set cod_cnpj_cpf_cob = codigo_cnpj_cpf where cod_cnpj_cpf_cob like '11444777%';"
                      "delete from dbo.cliente where left(codigo_cnpj_cpf, 8) = '11444777';"
                      "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cod_cidade, cod_cnpj_cpf_cob, end_cob,"
                      "  cod_cidade_cob)"
                      " select v.c, v.n, 'PAULISTA', d.codigo, v.c, 'PAULISTA', d.codigo"
                      "  from (values ('%1', 'COMPANHIA MATRIZ SA'), ('%2', 'COMPANHIA FILIAL SA')) v (c, n)"
                      "  cross join (select dbo.getcidade('SÃO PAULO', 'SP') as codigo) d;")
                      .arg(kMatriz, kFilial));
    }
    // The record procedure's delete; the refusal's text, empty when the client went.
    QString exclui(const QString& cliente)
    {
        try {
            main().execute(QStringLiteral("select dbo.stored_iae_cliente('E', jsonb_build_object('codigo_cnpj_cpf', "
                                          ":c::text))"),
                           {cliente});
        } catch (const korv::db::DbError& erro) {
            return erro.userMessage();
        }
        return {};
    }
    int conta(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toInt(); }
    // A script naming the client to delete as {M} and a client of another company as {O}.
    static QString comClientes(const char* sql)
    {
        return QString::fromUtf8(sql).replace(QStringLiteral("{M}"), kMatriz).replace(QStringLiteral("{O}"), kOutro);
    }
};

TEST_F(ClienteExclusaoTest, AClientOtherRecordsNameIsRefusedWithWhatNamesIt)
{
    const struct {
        const char* caso;
        const char* cria;
        const char* nomeia;
        const char* desfaz;
    } casos[] = {
        {"billing party", "update dbo.cliente set cod_cnpj_cpf_cob = '{M}' where codigo_cnpj_cpf = '{O}'",
         "cobrança de outros clientes (1)",
         "update dbo.cliente set cod_cnpj_cpf_cob = codigo_cnpj_cpf where codigo_cnpj_cpf = '{O}'"},
        {"payer exception",
         "insert into dbo.cliente_pagador_excecao (codigo_cnpj_cpf, codigo_cnpj_cpf_excecao) values ('{O}', '{M}')",
         "pagador exceção de outros clientes (1)",
         "delete from dbo.cliente_pagador_excecao where codigo_cnpj_cpf_excecao = '{M}'"},
        {"service", "insert into dbo.servico (cd_cnpj_cpf, ds_servico) values ('{M}', 'AEREO EXPRESSO')",
         "serviços (1)", "delete from dbo.servico where cd_cnpj_cpf = '{M}'"},
        {"surcharge set of a tariff",
         "insert into dbo.tarifa_generalidade (cod_cnpj_cpf, tipo_tarifa, sig_tarifa, mod_tarifa, loc_origem,"
         " loc_destino, sig_generalidade, mod_generalidade) values ('{M}', 'A', 'PAD', 1, 'C', 'C', 'PAD', 1)",
         "generalidades de tarifas (1)", "delete from dbo.tarifa_generalidade where cod_cnpj_cpf = '{M}'"},
    };
    for (const auto& caso : casos) {
        runScript(comClientes(caso.cria));
        const QString recusa = exclui(kMatriz);
        EXPECT_TRUE(recusa.contains(QStringLiteral("não pode ser excluído")) &&
                    recusa.contains(QString::fromUtf8(caso.nomeia)))
            << caso.caso << ": " << recusa.toStdString();
        EXPECT_EQ(conta("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {kMatriz}), 1) << caso.caso;
        runScript(comClientes(caso.desfaz));
    }
    // Nothing names it any more: it goes.
    EXPECT_EQ(exclui(kMatriz).toStdString(), "");
    EXPECT_EQ(conta("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {kMatriz}), 0);
}

// The client's own payer exceptions go with it; the clerks and banks its company shares stay
// with the other establishment.
TEST_F(ClienteExclusaoTest, TheCompanysSharedListsStayWithTheOtherEstablishment)
{
    runScript(comClientes("insert into dbo.cliente_pagador_excecao (codigo_cnpj_cpf, codigo_cnpj_cpf_excecao)"
                          "  values ('{M}', '{O}');"
                          "insert into dbo.cliente_faturista (codigo_cnpj_cpf, cod_grupoempresa, usuario)"
                          "  values ('{M}', 1, 'ADMIN');"
                          "insert into dbo.banco (sigla, descricao) values ('ZZ', 'BANCO DE TESTE')"
                          "  on conflict do nothing;"
                          "insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, usuario)"
                          "  values ('{M}', 'ZZ', 'ADMIN');"));
    ASSERT_EQ(exclui(kMatriz).toStdString(), "");
    EXPECT_EQ(conta("select count(*) from dbo.cliente_pagador_excecao where codigo_cnpj_cpf = :c", {kMatriz}), 0);
    EXPECT_EQ(conta("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {kOutro}), 1);
    EXPECT_EQ(conta("select count(*) from dbo.cliente_faturista where codigo_cnpj_cpf = :c and usuario = 'ADMIN'",
                    {kFilial}),
              1);
    EXPECT_EQ(conta("select count(*) from dbo.cliente_banco_fatura where codigo_cnpj_cpf = :c and sig_banco = 'ZZ'",
                    {kFilial}),
              1);

    // The last establishment takes them with it.
    ASSERT_EQ(exclui(kFilial).toStdString(), "");
    EXPECT_EQ(conta("select count(*) from dbo.cliente_faturista where left(codigo_cnpj_cpf, 8) = '11444777'"), 0);
}

// The clerk's Excluir of a billing party says why it stays.
TEST_F(ClienteExclusaoTest, TheScreenShowsTheRefusal)
{
    RegistraFormsClientes();
    RegistraFormsPesquisa();
    todosDireitosNivel3("Cadastro", "Cliente");
    runScript(QStringLiteral("update dbo.cliente set cod_cnpj_cpf_cob = '%1' where codigo_cnpj_cpf = '%2'")
                  .arg(kMatriz, kFilial));
    QPointer<TFCadCliente> tela =
        qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
    ASSERT_TRUE(tela);
    tela->CnpjCpfPesquisa = kMatriz;
    tela->PesquisarClick();
    hook.clear();
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela->Excluir);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("cobrança de outros clientes (1)")))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {kMatriz}), 1);
    tela->close();
    user::processEvents();
}

}  // namespace
