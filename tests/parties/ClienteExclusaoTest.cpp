// Deleting a client takes only what is its own: a client that other records name is refused
// with what names it, and the lists its company shares by CNPJ root stay with the company.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QSet>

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
        {"pick-up order as recipient",
         "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, pagador,"
         " cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario, data_hora_emissao, data_hora_para_coleta, usuario)"
         " values (1, 990001, 'SAO', 'L', 'C', '{O}', '{M}', localtimestamp, localtimestamp, 'TESTE')",
         "ordens de coleta (1)", "delete from dbo.coleta where numero_coleta = 990001"},
        {"invoice",
         "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto,"
         " tot_liquido) values (1, 990001, '{M}', 'BB', current_date, 1, 1)",
         "faturas (1)", "delete from dbo.fatura where numero_fat = 990001"},
        // Rows of another client that name it in a second role would go by cascade.
        {"payer of a classification",
         "with c as (insert into dbo.cliente_classificacao (ds_classificacao) values ('TESTE EXCLUSAO') returning"
         " id_cliente_classificacao) insert into dbo.cliente_classificacao_cnpj (cd_cnpj_cpf_pagador,"
         " id_cliente_classificacao) select '{M}', id_cliente_classificacao from c",
         "classificações de pagador (1)",
         "delete from dbo.cliente_classificacao_cnpj where cd_cnpj_cpf_pagador = '{M}';"
         "delete from dbo.cliente_classificacao where ds_classificacao = 'TESTE EXCLUSAO'"},
        {"supplier on another client's list",
         "insert into dbo.cliente_fornecedor_parceiro (cod_cnpj_cpf_fornecedor, fantasia, cod_cnpj_cpf_parceiro)"
         " values ('{M}', 'TESTE', '{O}')",
         "fornecedor de outros clientes (1)", "delete from dbo.cliente_fornecedor_parceiro where fantasia = 'TESTE'"},
        {"services offered to another client",
         "insert into dbo.servico_cnpj (cd_cnpj_cpf_servico, cd_cnpj_cpf) values ('{M}', '{O}')",
         "serviços oferecidos a outros clientes (1)", "delete from dbo.servico_cnpj where cd_cnpj_cpf_servico = '{M}'"},
        {"another client's services offered to it",
         "insert into dbo.servico_cnpj (cd_cnpj_cpf_servico, cd_cnpj_cpf) values ('{O}', '{M}')",
         "serviços de outros clientes oferecidos a ele (1)", "delete from dbo.servico_cnpj where cd_cnpj_cpf = '{M}'"},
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

// Every column that names a client is counted by the delete's check, is a list of the client's
// own that goes with it (a foreign key that cascades), or is listed here as not naming a client
// kept in the records: a new one must take its side.
TEST_F(ClienteExclusaoTest, EveryColumnNamingAClientIsCountedOrGoesWithIt)
{
    const QSet<QString> naoNomeiamCliente = {
        "cliente.codigo_cnpj_cpf",                        // the key itself
        "cliente.exige_cnpj_destinatario", "cliente.tp_envio_comprovante_cnpj_completo",  // flags
        "cliente_classificacao_cnpj.id_cliente_classificacao_cnpj",
        "cliente_classificacao_cnpj_taxa_extra.id_cliente_classificacao_cnpj", "generalidade_cliente_classificacao.id_cliente_classificacao_cnpj",
        "centro_de_custo_servico_valor_fixo.cd_cnpj_cpf_raiz", "fatura_recebedor_protegido.raiz_cnpj",  // CNPJ roots
        "agente.cgc", "grupoempresa.cgc", "transportadora.cnpj", "transportadora_filial.cnpj", "operador.cpf",
        "rotas.cpf",  // not clients
        "agente.cod_cnpj_cpf_correntista", "agente_log.cgc", "agente_log.cod_cnpj_cpf_correntista",  // agents' own
        "agentecom.cod_cnpj_cpf", "agentecom_alteracoes.cod_cnpj_cpf", "agentecom_faixas_variaveis.cod_cnpj_cpf",
        "agente_taxaextra_aeroporto.cod_cnpj_cpf", "agente_taxaextra_aeroporto_log.cod_cnpj_cpf",
        "agentecom_excecao.cod_cnpj_cpf",
        "awb.cpf_motorista", "romaneio.cpf_motorista", "motorista.cpf", "motorista_alteracoes.cpf", "motorista_ferias.cpf",
        "motorista_liberacao_seguro.cpf", "motorista_ocorrencia.cpf_motorista", "veiculo.cnpj_cpf", "veiculo.cpf_proprietario",
        "ordem_abastecimento.cpf_motorista", "ordem_abastecimento.cpf_abastecido_por",
        "ordem_abastecimento.cpf_proprietario",  // drivers and vehicle owners of fuel orders
        "romaneio_correcao.cpf_antes", "romaneio_correcao.cpf_motorista",  // drivers of a corrected manifest
        "pag_agregado.cpf_motorista", "pag_agregado_item.cpf_motorista",    // drivers paid per manifest
        "pag_agregado_pagamento.cpf_motorista", "pag_agregado_agendamento.cpf_motorista",
        "pag_agregado_agendamento_parcela.cpf_motorista",  // drivers' pay schedules
        "awb.cnpj_expedidor", "nd_dhl_dados_adicionais.cnpj_expedidor",   // shippers typed on documents
        "nfe_recebida.cnpj_emitente", "nfe_recebida.cnpj_destinatario",   // parties of NF-e received from outside
        "coleta_log.cod_cnpj_cpf_remetente", "cnpj_emissao_impedida_hist.cod_cnpj_cpf",  // history
        "codocorrencia_cliente_nao_aceita_log.cd_cnpj_cpf",
        "cotacao_cubagem.cod_cnpj_cpf", "cotacao_notadespacho.cod_cnpj_cpf",  // rows of a quotation, counted with it
        "romaneio_correcao.cpf_antes", "romaneio_correcao.cpf_motorista",    // drivers of a corrected manifest
        "template_ndnaofaturada.cnpj_pagador", "template_ndnaofaturada.dest_cod_cnpj_cpf",  // never holds rows
        "template_ndnaofaturada.rem_cod_cnpj_cpf", "template_ndnaofaturada.ter_cod_cnpj_cpf",
        "coleta_auto_semana.cod_cnpj_cpf", "coleta_auto_horario.cod_cnpj_cpf",  // rows of the client's own model
    };
    // The cascading foreign keys that are the row's own client: its rows go with it. Any other
    // cascading key would delete another client's row, so it must be counted (and refuse).
    const QSet<QString> donoDaLinha = {
        "cliente_banco_fatura.codigo_cnpj_cpf", "cliente_comprovantes.codigo_cnpj_cpf",
        "cliente_comprovantes_remetente.codigo_cnpj_cpf",
        "cliente_consiste_faturamento.codigo_cnpj_cpf", "cliente_conteudo.cod_cnpj_cpf", "cliente_email.codigo_cnpj_cpf",
        "cliente_faturista.codigo_cnpj_cpf",
        "cliente_local_emissao.codigo_cnpj_cpf", "cliente_pab.cod_cnpj_cpf", "comprov_entrega_excecao.cod_cnpj_cpf",
        "cliente_especificacao.cod_cnpj_cpf", "cliente_pagador_excecao.codigo_cnpj_cpf",
        "cliente_prazo_fatura.codigo_cnpj_cpf", "cliente_seguro.cod_cnpj_cpf", "edi_servico_cubagem.codigo_cnpj_cpf", "grupocliente_cliente.codigo_cnpj_cpf",
        "grupocliente_operacional.codigo_cnpj_cpf", "grupoempresacliente.codigo_cnpj_cpf", "vendedor_cliente.cod_cnpj_cpf",
        "coleta_auto_modelo.cod_cnpj_cpf",
    };
    korv::db::Dataset colunas(&main(), QStringLiteral(
        "with chave as (select k.conrelid, a.attname, k.confdeltype = 'c' as cascata from pg_constraint k"
        "                 join pg_attribute a on a.attrelid = k.conrelid and a.attnum = k.conkey[1]"
        "                where k.contype = 'f' and k.confrelid = 'dbo.cliente'::regclass)"
        "select t.relname || '.' || a.attname,"
        "       exists (select 1 from dbo.cliente_referencia r where r.tabela = t.relname"
        "                  and a.attname = any (r.colunas)),"
        "       coalesce(bool_or(ch.cascata), false), count(ch.conrelid) > 0"
        "  from pg_class t join pg_attribute a on a.attrelid = t.oid and a.attnum > 0 and not a.attisdropped"
        "  left join chave ch on ch.conrelid = t.oid and ch.attname = a.attname"
        " where t.relnamespace = 'dbo'::regnamespace and t.relkind in ('r', 'p') and t.relname not like 'planilha\\_%'"
        "   and (a.attname ~ '(cnpj|cpf|cgc)' or ch.conrelid is not null)"
        " group by t.relname, a.attname order by 1"));
    colunas.open();
    int vistas = 0;
    for (colunas.first(); !colunas.eof(); colunas.next(), ++vistas) {
        const QString coluna = colunas.field(0).asString();
        const bool contada = colunas.field(1).asBoolean(), propria = colunas.field(2).asBoolean(),
                   chave = colunas.field(3).asBoolean();
        if (chave && !propria)
            EXPECT_TRUE(contada) << coluna.toStdString() << ": a foreign key the delete would trip on";
        else if (propria)
            EXPECT_TRUE(contada || donoDaLinha.contains(coluna))
                << coluna.toStdString() << ": cascades, so the delete would take another client's rows";
        else if (!propria)
            EXPECT_TRUE(contada || naoNomeiamCliente.contains(coluna)) << coluna.toStdString() << " is left out";
        EXPECT_FALSE(contada && naoNomeiamCliente.contains(coluna)) << coluna.toStdString();
    }
    EXPECT_GT(vistas, 100);
    // Every registered column exists (a renamed one would fail the check at its first use).
    EXPECT_EQ(conta("select count(*) from dbo.cliente_referencia r, unnest(r.colunas || r.coluna_dono) c"
                    " where c is not null and not exists (select 1 from information_schema.columns i"
                    " where i.table_schema = 'dbo' and i.table_name = r.tabela and i.column_name = c)"),
              0);
    // The check answers every client of the demo company without an error.
    EXPECT_GE(conta("select count(*) from dbo.cliente c where cardinality(dbo.referencias_cliente(c.codigo_cnpj_cpf)) >= 0"),
              1);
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
