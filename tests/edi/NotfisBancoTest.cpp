// What the NOTFIS import asks the database: the client register, NFs already on a note, the
// recipient city, the pick-up remark, related documents, the DHL data, the staged manifest links
// and a note made in file-import mode, each checked in the rows it reads or writes.
#include <gtest/gtest.h>

#include "edi/UListasNotfis.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The rows are inserted once for the whole suite, so the tests share them: 90001 is a live note,
// 90002 a cancelled one, and a test that adds rows picks its own numbers.
class NotfisBancoTest : public korvtest::DbTest {
protected:
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        // "overriding system value" allows the fixed id 25 in a column whose ids the database
        // otherwise hands out; the related-document test refers to that id.
        runAsAdmin(S(
            "insert into dbo.cidade (descricao, sig_estado) values ('SÃO JOÃO DO TESTE', 'PR');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, imp_calc_nd, cod_cidade) values "
            " ('31222333000100', 'EXPEDIDOR TESTE', true,"
            "  (select codigo from dbo.cidade where descricao = 'SÃO JOÃO DO TESTE'));"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, status, data_emissao) values "
            " (1, 90001, '31222333000100', 'L', '2026-03-01'), (1, 90002, '31222333000100', 'C', '2026-03-02');"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
            "  numero_notafiscal, data_notafiscal, serie_nf) values "
            " (1, 90001, 1, '0012345', '2026-02-27', '1'), (1, 90002, 1, '0054321', '2026-02-27', '1');"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, observacao) "
            " values (1, 4401, 'L', 'RETIRAR NA DOCA 3');"
            "insert into dbo.docto_diversos (id_docto, sigla_docto, desc_docto) overriding system value "
            " values (25, 'ATE', 'Atestado') on conflict do nothing;"));
    }

    // Parameters are matched by position: the list follows the order in which the named
    // placeholders appear in the SQL.
    QVariant valor(const char* sql, const QVariantList& parametros = {})
    {
        return connection->queryValue(S(sql), parametros);
    }
};

TEST_F(NotfisBancoTest, ClientRegisterAsTheImportReadsIt)
{
    EXPECT_EQ(valor("select retorna from dbo.stored_fk_cliente_comp_aux('31222333000100')").toString(), S("SIM"));
    // Blanks around the CNPJ do not prevent the match.
    EXPECT_EQ(valor("select retnome from dbo.stored_fk_cliente_comp_aux(' 31222333000100 ')").toString(),
              S("EXPEDIDOR TESTE"));
    EXPECT_EQ(valor("select retcidade from dbo.stored_fk_cliente_comp_aux('31222333000100')").toString(),
              S("SÃO JOÃO DO TESTE"));
    EXPECT_TRUE(valor("select imp_calc_nd from dbo.stored_fk_cliente_comp_aux('31222333000100')").toBool());
    EXPECT_EQ(valor("select retorna from dbo.stored_fk_cliente_comp_aux('99999999000199')").toString(), S("NÃO"));
}

TEST_F(NotfisBancoTest, NfAlreadyOnANote)
{
    struct Caso {
        const char* nf;
        const char* serie;
        const char* data;
        const char* esperado;
    };
    // Number, series and date must all agree, and the number is compared as text: "12345" does not
    // find "0012345". An NF that sits only on a cancelled note counts as free.
    for (const Caso& c : {Caso{"0012345", "1", "2026-02-27", "S"}, Caso{"0012345", "2", "2026-02-27", "N"},
                          Caso{"0012345", "1", "2026-02-28", "N"}, Caso{"12345", "1", "2026-02-27", "N"},
                          Caso{"0054321", "1", "2026-02-27", "N"}}) {  // on a cancelled note
        // Without coalesce a null note number would make the whole concatenation null and hide the
        // "N".
        const QString r = valor("select retorna || coalesce('/' || ret_numero_nd, '') from "
                                "dbo.stored_vernf('31222333000100', :nf, :serie, :data::date)",
                                {S(c.nf), S(c.serie), S(c.data)})
                              .toString();
        EXPECT_EQ(r, S(c.esperado) + (S(c.esperado) == S("S") ? S("/90001") : QString())) << c.nf << c.serie << c.data;
    }
}

TEST_F(NotfisBancoTest, RecipientCityWithoutAccentsAndPickupRemark)
{
    // Accents and letter case are ignored in both the city and the state, and the answer carries
    // the registered spelling.
    EXPECT_EQ(valor("select retorna || '/' || retdescricao from dbo.stored_fk_cidade_comp('Sao Joao do Teste', 'pr')")
                  .toString(),
              S("SIM/SÃO JOÃO DO TESTE"));
    // The state is part of the match: the same name in SP is not found.
    EXPECT_EQ(valor("select retorna from dbo.stored_fk_cidade_comp('SAO JOAO DO TESTE', 'SP')").toString(), S("NÃO"));
    EXPECT_EQ(BuscaObservacaoColeta(*connection, 1, 4401), S("RETIRAR NA DOCA 3"));
    // A pick-up that does not exist gives an empty remark and no error.
    EXPECT_EQ(BuscaObservacaoColeta(*connection, 1, 4402), QString());
}

TEST_F(NotfisBancoTest, FileImportModeMakesOrRefusesANote)
{
    // The %1 takes the note number: 0 asks for the next one of the series, 90001 is already taken.
    const QString linha = S(R"({"cod_grupoempresa": 1, "numero_nd": %1, "rem_cod_cnpj_cpf": "31222333000100"})");
    // Number 0: the next of the series; the answer carries the key and no refusal.
    const QVariant numero = valor("select retornanumero_nd from dbo.stored_iae_nota_despacho('F', :l::jsonb) "
                                  "where coalesce(ret_msg, '') = ''",
                                  {linha.arg(0)});
    // The query drops an answer that carries a refusal, so a refused note shows up here as null.
    ASSERT_FALSE(numero.isNull());
    EXPECT_EQ(valor("select count(*) from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n",
                    {numero})
                  .toInt(),
              1);
    // A number taken: refused in ret_msg, nothing raised and nothing written.
    EXPECT_EQ(valor("select ret_msg from dbo.stored_iae_nota_despacho('F', :l::jsonb)", {linha.arg(90001)})
                  .toString(),
              S("ND SAO-90001 já cadastrada."));
    EXPECT_EQ(valor("select count(*) from dbo.nota_despacho where numero_nd = 90001").toInt(), 1);
}

TEST_F(NotfisBancoTest, RelatedDocumentsDhlDataAndManifestLinks)
{
    const QVariant id = valor("select ret_id_docto_item from dbo.stored_iae_docto_diversos_item('I', 25, 0, "
                              "' 778899 ', 'E', 'SAO', '90001', null, false)");
    // The number was sent as ' 778899 ' and is stored without its blanks.
    EXPECT_EQ(valor("select num_docto_div || '/' || tp_doc || '/' || num_doc from dbo.docto_diversos_item where id = :i",
                    {id})
                  .toString(),
              S("778899/E/90001"));
    // A number made only of blanks is raised as an error, unlike the note procedures, which answer
    // in ret_msg.
    EXPECT_THROW(valor("select * from dbo.stored_iae_docto_diversos_item('I', 25, 0, ' ', 'E', 'SAO', '1')"),
                 std::exception);

    connection->execute(S("select dbo.stored_dhl_otm_313(1, 90001, '0012345', 'REL', 'BUY', :k, '', null)"),
                        {QString(44, QLatin1Char('1'))});
    // A second call for the same note and NF replaces what the first one stored: the row then
    // reads REL2, and protocolo_nfe is null, shown as "-".
    connection->execute(S("select dbo.stored_dhl_otm_313(1, 90001, '0012345', 'REL2', 'BUY', null, null, null)"));
    EXPECT_EQ(valor("select order_release_id || '/' || coalesce(protocolo_nfe, '-') from dbo.nd_dhl_otm "
                    "where numero_nd = 90001")
                  .toString(),
              S("REL2/-"));

    EXPECT_EQ(valor("select ret_msg from dbo.stored_importa_dados_adicionais_dhl(1, 90001, '31222333000100', "
                    "'31222333000100', '1', 40, 41.75, ' Conhecimento DHL : 123456', '0012345', 150, 0)")
                  .toString(),
              QString());
    // Cast to text in the database so that the four stored decimals are compared too: 41.75 is
    // kept as 41.7500.
    EXPECT_EQ(valor("select quant_tot_pesocubado::text from dbo.nd_dhl_dados_adicionais where numero_nd = 90001")
                  .toString(),
              S("41.7500"));
    // A missing note is refused by text in ret_msg and nothing is raised, so the caller has to
    // look at the answer.
    EXPECT_EQ(valor("select ret_msg from dbo.stored_importa_dados_adicionais_dhl(1, 1234567, '1', '1', '1', 0, 0, "
                    "'x', '1', 0, 0)")
                  .toString(),
              S("ND SAO-1234567 não cadastrada."));

    // Staged links belong to a session. Two sessions stage one link each and deleting S1 must
    // leave the row of S2.
    connection->execute(S("select dbo.stored_gravar_edi_importacao_nd_rol('S1', 1, 77, 1, 90001)"));
    connection->execute(S("select dbo.stored_gravar_edi_importacao_nd_rol('S2', 1, 78, 1, 90001)"));
    connection->execute(S("select dbo.stored_excluir_edi_importacao_nd_rol('S1')"));
    EXPECT_EQ(valor("select string_agg(session, ',') from dbo.edi_importacao_nd_rol").toString(), S("S2"));
}

TEST_F(NotfisBancoTest, CustomerListsAreSettingsRows)
{
    // Entries may be a full CNPJ, an eight-digit root or something in between. For VALOR_DESLOCADO
    // the ten digits 4455566600 are reduced to 44555666 when the lists are loaded.
    connection->execute(S("insert into dbo.edi_notfis_lista_cliente values ('NOVE_DIGITOS', '31222333000100'), "
                          "('CUBAGEM', '31222333'), ('VALOR_DESLOCADO', '4455566600'), ('CHAVE_ESTENDIDA', '77888999')"));
    const TListasClientesNotfis listas = CarregaListasClientesNotfis(*connection);
    EXPECT_TRUE(listas.noveDigitos.contains(S("31222333000100")));
    EXPECT_TRUE(listas.cubagem.contains(S("31222333")));
    EXPECT_TRUE(listas.valorDeslocado.contains(S("44555666")));  // a longer entry counts by its root
    EXPECT_TRUE(listas.chaveEstendida.contains(S("77888999")));
    // Only known list names are accepted by the table, so a misspelt one fails on insert and is
    // not silently ignored.
    EXPECT_THROW(connection->execute(S("insert into dbo.edi_notfis_lista_cliente values ('OUTRA', '1')")),
                 std::exception);
}

// A batch goes in one attempt: every header, then the NF and cubage rows of all its notes in one
// statement each, with the values and sequences the note-by-note save gives. A bad row anywhere
// undoes the attempt (the caller then saves note by note).
TEST_F(NotfisBancoTest, WholeBatchWritesEveryNoteWithItsRowsOrNothing)
{
    // Stages two notes, orders 0 and 1, after the staging table has been prepared anew; the same
    // orders can thus be used again. Only the second line takes the given cubage weight, the first
    // has 10, so a bad value sits behind a good note. Numbers run 0077000 and 0077001, and
    // numero_nd 0 leaves the choice of number to the save.
    const auto encena = [this](const char* pesoSegundaCubagem) {
        connection->execute(S("select dbo.prepara_lote_notfis()"));
        connection->execute(S(R"(insert into pg_temp.notfis_lote (ordem, dados) select o,
            jsonb_build_object('nd', jsonb_build_object('cod_grupoempresa', 1, 'numero_nd', 0,
                                                        'rem_cod_cnpj_cpf', '31222333000100'),
                               'inf', jsonb_build_object('nr_docto_inf', 'DOC' || o),
                               'nf', jsonb_build_object('numero', '00' || (77000 + o), 'data', '2026-03-10',
                                                        'valor', '150.25', 'serie', '1', 'cd_danfe', '',
                                                        'qt_volumes', 2, 'nr_doctovol', ''),
                               'cubagem', jsonb_build_object('sequencia', 1, 'peso_real', case when o = 1 then :p else '10' end,
                                                             'comprimento', 40, 'altura', 30, 'largura', 20,
                                                             'qtde_volume', 2, 'padrao', '167', 'tot_peso_cubado', '8.016',
                                                             'total_qtde_cub', '2'),
                               'documentos', '[]'::jsonb, 'dhl', null)
            from generate_series(0, 1) o)"),
                            {S(pesoSegundaCubagem)});
    };
    // A negative weight is the bad row. The save answers false and raises nothing, and the NF of
    // the good first note must be gone as well.
    encena("-1");
    EXPECT_FALSE(valor("select dbo.grava_lote_notfis_inteiro(0, 1, 'SAO', null, null, null)").toBool());
    EXPECT_EQ(valor("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal in ('0077000', '0077001')")
                  .toInt(),
              0);

    encena("12.5");
    ASSERT_TRUE(valor("select dbo.grava_lote_notfis_inteiro(0, 1, 'SAO', null, null, null)").toBool());
    // The save writes the number it gave back to the staged line in grupo_nd and numero_nd, and
    // the join relies on that to find the notes. Weights 10.0000 and 12.5000 show that the cubage
    // rows went to their own notes, and each note starts its sequences at 1.
    EXPECT_EQ(valor("select string_agg(format('%s/%s/%s/%s/%s/%s|%s/%s/%s', n.nr_docto_inf, n.status_transacao, "
                    "f.sequencia_notafiscal, f.numero_notafiscal, f.valor_notafiscal, f.qt_volumes, "
                    "c.sequencia_cubagem, c.peso_real, c.padrao_cubagem), ',' order by n.nr_docto_inf) "
                    "from pg_temp.notfis_lote l join dbo.nota_despacho n on (n.cod_grupoempresa, n.numero_nd) = "
                    "(l.grupo_nd, l.numero_nd) join dbo.nota_despacho_notafiscal f on (f.cod_grupoempresa, f.numero_nd) = "
                    "(n.cod_grupoempresa, n.numero_nd) join dbo.nota_despacho_cubagem c on (c.cod_grupoempresa, "
                    "c.numero_nd) = (n.cod_grupoempresa, n.numero_nd)")
                  .toString(),
              S("DOC0/OK/1/0077000/150.2500/2|1/10.0000/167,DOC1/OK/1/0077001/150.2500/2|1/12.5000/167"));

    // From a typed number: the two numbers just taken are skipped and told with the first note.
    const int primeiro = valor("select min(numero_nd) from pg_temp.notfis_lote").toInt();
    // Stages the same two lines again, which also discards the numbers recorded by the previous
    // save; primeiro was read before that.
    encena("12.5");
    ASSERT_TRUE(valor("select dbo.grava_lote_notfis_inteiro(:n, 1, 'SAO', null, null, null)", {primeiro}).toBool());
    // With 500 as the typed number, 500 and 501 are taken: the first note gets 502 and lists
    // {500,501}, the second gets 503 with an empty list.
    EXPECT_EQ(valor("select string_agg(ocupados::text || '>' || numero_nd, ' ' order by ordem) from pg_temp.notfis_lote")
                  .toString(),
              QStringLiteral("{%1,%2}>%3 {}>%4").arg(primeiro).arg(primeiro + 1).arg(primeiro + 2).arg(primeiro + 3));
}

// A shared header's text longer than its column refuses the notes of that header as the note's
// record procedure refuses it, in the whole-batch save as note by note; blanks past the column
// are cut.
TEST_F(NotfisBancoTest, HeaderTextLongerThanItsColumnRefusesItsNote)
{
    // The empty setting runs the whole-batch save, "on" forces note by note; both must give the
    // same result.
    for (const char* porNota : {"", "on"}) {
        SCOPED_TRACE(porNota);
        // The last argument, false, makes the setting last beyond this statement, for the session.
        // That is why it is cleared at the end of the test.
        connection->execute(S("select set_config('korvelta.notfis_por_nota', :m, false)"), {S(porNota)});
        connection->execute(S("select dbo.prepara_lote_notfis(), dbo.inicia_agrupamento_notfis()"));
        // Header 1 has a real third character, header 2 only trailing blanks, against a state
        // column of two.
        connection->execute(S("insert into pg_temp.notfis_lote_cabecalho (cabecalho, cod_grupoempresa, rem_cod_cnpj_cpf, "
                              "dest_estado) values (1, '1', '31222333000100', 'SPX'), (2, '1', '31222333000100', 'SP   ')"));
        connection->execute(S("insert into pg_temp.notfis_lote (ordem, cabecalho, dados) select o, o + 1, "
                              "jsonb_build_object('nd', jsonb_build_object('cod_grupoempresa', 1), "
                              "'inf', jsonb_build_object('nr_docto_inf', 'LONGO'), 'nf', jsonb_build_object('numero', "
                              "'00' || (79000 + o), 'data', '2026-03-10', 'valor', '1', 'serie', '1')) "
                              "from generate_series(0, 1) o"));
        // PostgreSQL names the column type in its message for a text that is too long, so
        // "varying(2)" identifies this refusal. Another refusal would appear with its own text in
        // the result and fail the comparison.
        EXPECT_EQ(valor("select string_agg(case when g.recusa like '%varying(2)%' then 'recusada' "
                        "else coalesce(g.recusa, '') || 'gravada' end, ',' order by g.ordem) "
                        "from dbo.grava_lote_notfis(0, 1, 'SAO', null, null, null) g")
                      .toString(),
                  S("recusada,gravada"));
        // The length is shown because trailing blanks could pass unnoticed: "SP   " must be stored
        // as two characters.
        EXPECT_EQ(valor("select string_agg(dest_estado || '|' || length(dest_estado), ',') from dbo.nota_despacho "
                        "where nr_docto_inf = 'LONGO'")
                      .toString(),
                  S("SP|2"));
        // The second mode has to start without the note of the first, or two rows would be joined
        // into the answer.
        runAsAdmin(S("delete from dbo.nota_despacho where nr_docto_inf = 'LONGO'"));
    }
    connection->execute(S("select set_config('korvelta.notfis_por_nota', '', false)"));
}

// The header check of a batch answers every refused row at its place, with the text the single
// save raises; a deletion asks only for the group.
TEST_F(NotfisBancoTest, HeaderCheckAnswersEachRefusedRowOfABatch)
{
    // Prefix 7 belongs to group 2, so 700000001 is wrong for group 1 while 700000002 is right for
    // group 2.
    runAsAdmin(S("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values (7, 'P7', 2)"));
    // The cases are numbered with ordinality and gathered in that order, so that posicao in the
    // answer is the place of the case in the JSON list, counted from 1.
    const char* recusas = "select string_agg(r.posicao || ': ' || r.recusa, E'\\n' order by r.posicao) "
                          "from dbo.recusas_notas_despacho(:tipo, array(select jsonb_populate_record(null::dbo.nota_despacho, "
                          "jsonb_build_object('cod_grupoempresa', c->0, 'numero_nd', c->1, 'cif_fob', c->>2, "
                          "'tipo_tabela', c->>3)) from jsonb_array_elements(cast(:casos as jsonb)) with ordinality e(c, n) "
                          "order by e.n)) r";
    // Each case is group, number, payer, table type. Positions 1, 7 and 10 are valid: a plain
    // number, a number with the group's own prefix, and a row with only the group filled. The
    // other seven have one fault each.
    const QString casos = S(R"([[1, 5, "C", "A"], [null, 5, "C", "A"], [999, 5, "C", "A"], [1, 0, "C", "A"],
        [1, 300000000, "C", "A"], [1, 700000001, "C", "A"], [2, 700000002, "C", "A"], [1, 6, "X", "A"],
        [1, 7, "F", "Z"], [1, null, null, null]])");
    EXPECT_EQ(connection->queryValue(S(recusas), {S("I"), casos}).toString(),
              S("2: Informe o Grupo Empresa da ND.\n"
                "3: Grupo Empresa 999 não cadastrado.\n"
                "4: O número da ND deve ter de 1 a 8 dígitos.\n"
                "5: O número da ND deve ter de 1 a 8 dígitos.\n"
                "6: O número da ND deve ter de 1 a 8 dígitos, ou ser de um prefixo do grupo (7 não é prefixo do grupo 1).\n"
                "8: Pagador inválido: X.\n"
                "9: Tipo de tabela inválido: Z."));
    // The same rows under "E" are refused only at 2, the missing group, and 3, the unknown one;
    // number, payer and table type are not looked at.
    EXPECT_EQ(connection->queryValue(S(recusas), {S("E"), casos}).toString(),
              S("2: Informe o Grupo Empresa da ND.\n3: Grupo Empresa 999 não cadastrado."));
    // Written as try and catch because the text matters as well as the error: the single check
    // must give the same wording as the batch check.
    try {
        connection->execute(S("select dbo.valida_nota_despacho('I', jsonb_populate_record(null::dbo.nota_despacho, "
                              "'{\"cod_grupoempresa\": 1, \"numero_nd\": 700000001}'))"));
        ADD_FAILURE() << "a number of another group's prefix was accepted";
    } catch (const std::exception& erro) {
        EXPECT_NE(QString::fromUtf8(erro.what()).indexOf(S("(7 não é prefixo do grupo 1).")), -1) << erro.what();
    }
}

// The many-row inserts continue each note's sequence and refuse a note that does not exist.
TEST_F(NotfisBancoTest, ManyRowInsertsContinueSequencesAndRefuseMissingNotes)
{
    runAsAdmin(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf) values "
                 "(1, 90077, '31222333000100');"
                 "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                 "numero_notafiscal, valor_notafiscal) values (1, 90077, 1, '0012345', 5)"));
    // The row values are positional and must follow the column order of the table. The third one,
    // the sequence, is null and is given by the function: the note already has 1, so these become
    // 2 and 3. The null amount of the last NF is stored as 0.
    connection->execute(S("select dbo.insere_notas_fiscais_nd(array[row(1, 90077, null, '0012346', null, 10, '1', "
                          "null, null, null, null, null, 1, null), row(1, 90077, null, '0012347', null, null, '1', "
                          "null, null, null, null, null, 1, null)]::dbo.nota_despacho_notafiscal[])"));
    EXPECT_EQ(valor("select string_agg(sequencia_notafiscal || ':' || numero_notafiscal || ':' || valor_notafiscal, ',' "
                    "order by sequencia_notafiscal) from dbo.nota_despacho_notafiscal where numero_nd = 90077")
                  .toString(),
              S("1:0012345:5.0000,2:0012346:10.0000,3:0012347:0.0000"));
    try {
        connection->execute(S("select dbo.insere_cubagens_nd(array[row(1, 4242424, null, null, 1, 1, 1, 1, 1, '167', "
                              "null, null)]::dbo.nota_despacho_cubagem[])"));
        ADD_FAILURE() << "a cubage row of a missing note was written";
    } catch (const std::exception& erro) {
        // The error names the missing note, so a caller that sent many rows can tell which one was
        // refused.
        EXPECT_NE(QString::fromUtf8(erro.what()).indexOf(S("ND SAO-4242424 não cadastrada.")), -1) << erro.what();
    }
}

// A block of automatic numbers skips a number a note was typed with, and the series goes on after
// the block.
TEST_F(NotfisBancoTest, NumberBlockSkipsNumbersTypedAhead)
{
    const int ultimo = valor("select dbo.proximo_numero_nd(1)").toInt();
    // Puts a typed note in the way, one place after the next free number.
    runAsAdmin(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd) values (1, %1)").arg(ultimo + 2));
    // If the last number was 100, note 102 exists, so a block of three is 101, 103 and 104. It
    // still holds three numbers: the skipped one is replaced, not lost.
    EXPECT_EQ(valor("select string_agg(n::text, ',' order by n) from dbo.proximos_numeros_nd(1, 3) n").toString(),
              QStringLiteral("%1,%2,%3").arg(ultimo + 1).arg(ultimo + 3).arg(ultimo + 4));
    // The counter has moved past the end of the block, to 105 in the same example, and does not
    // return to the gap.
    EXPECT_EQ(valor("select dbo.proximo_numero_nd(1)").toInt(), ultimo + 5);
}

// NFs the grouping hints gather share the note the first of them made: by series, by CT-e, by
// both, within their group only, also across batches; an NF without hints makes its own. The
// whole-batch save and the note-by-note save (file-import mode "F" reading the session's hint
// tables) gather alike; a joining NF uses no number and adds no second copy of the group's
// related documents.
TEST_F(NotfisBancoTest, GroupingHintsGatherNfsOfAGroupInOneNote)
{
    // (NF, group, series, series hint, CT-e) of one staged line.
    const char* lote1 = "[[\"0078001\",\"g1\",\"1\",true,\"\"], [\"0078002\",\"g1\",\"2\",true,\"\"],"
                        " [\"0078003\",\"g1\",\"1\",true,\"\"], [\"0078004\",\"g2\",\"1\",true,\"\"],"
                        " [\"0078005\",\"g3\",\"1\",false,\"K1\"], [\"0078006\",\"g3\",\"2\",false,\"K1\"],"
                        " [\"0078007\",\"g3\",\"1\",false,\"K2\"], [\"0078008\",\"g4\",\"1\",true,\"K1\"],"
                        " [\"0078009\",\"g4\",\"2\",true,\"K1\"], [\"0078010\",\"g5\",\"1\",false,\"\"],"
                        " [\"0078011\",\"g5\",\"1\",false,\"\"]]";
    // Both NFs belong to notes made by the first batch: 12 matches group g1, series 2, and 13
    // matches g4, series 1 with K1.
    const char* lote2 = "[[\"0078012\",\"g1\",\"2\",true,\"\"], [\"0078013\",\"g4\",\"1\",true,\"K1\"]]";
    // Stages the lines and saves them, returning one letter per line: "j" for an NF that joined a
    // note, "n" for one that made its own. desvio shifts the cubage sequences by the lines already
    // sent, so a note filled by two batches gets no repeated sequence. The "agrupamento" part is
    // added only when the line has a series hint or a CT-e, and it holds just the hints that are
    // set.
    const auto encena = [this](const char* linhas, int desvio, const char* pesoCubagem, int numero = 0) {
        connection->execute(S("select dbo.prepara_lote_notfis()"));
        connection->execute(S(R"(insert into pg_temp.notfis_lote (ordem, dados)
            select o - 1, jsonb_build_object(
              'nd', jsonb_build_object('cod_grupoempresa', 1, 'numero_nd', 0, 'rem_cod_cnpj_cpf', '31222333000100'),
              'inf', jsonb_build_object('nr_docto_inf', 'AGR'),
              'nf', jsonb_build_object('numero', x->>0, 'data', '2026-03-10', 'valor', '10', 'serie', x->>2),
              'cubagem', jsonb_build_object('sequencia', o + cast(:desvio as integer), 'peso_real', cast(:peso as text), 'comprimento', 1,
                                            'altura', 1, 'largura', 1, 'qtde_volume', 1, 'padrao', '167'),
              'documentos', '["ATE-AGR"]'::jsonb, 'dhl', null)
              || case when (x->>3)::boolean or x->>4 <> '' then jsonb_build_object('agrupamento',
                   jsonb_strip_nulls(jsonb_build_object('grupo', x->>1, 'serie', case when (x->>3)::boolean then true end,
                                                        'cte', nullif(x->>4, ''))))
                 else '{}'::jsonb end
              from jsonb_array_elements(cast(:linhas as jsonb)) with ordinality a(x, o))"),
                            {desvio, S(pesoCubagem), S(linhas)});
        return valor("select string_agg(case when agrupada then 'j' else 'n' end, '' order by ordem) "
                     "from dbo.grava_lote_notfis(:n, 1, 'SAO', null, null, null)",
                     {numero})
            .toString();
    };
    // Describes each note by its NFs, as the last two digits and the sequence: "01.1,03.2" is a
    // note holding 0078001 first and 0078003 second. Sorting makes the result independent of the
    // note numbers.
    const auto notas = [this] {
        return valor("select string_agg(nfs, ' ' order by nfs) from (select string_agg(right(f.numero_notafiscal, 2) "
                     "|| '.' || f.sequencia_notafiscal, ',' order by f.numero_notafiscal) as nfs "
                     "from dbo.nota_despacho_notafiscal f where f.numero_notafiscal between '0078001' and '0078013' "
                     "group by f.cod_grupoempresa, f.numero_nd) x")
            .toString();
    };
    // Every staged line carries the document ATE-AGR, so this count tells whether joining NFs
    // added copies.
    const auto documentos = [this] {
        return valor("select count(*) from dbo.docto_diversos_item d where d.num_docto_div = 'ATE-AGR'").toInt();
    };
    // NF 04 stays apart from 01 because its group differs. 05 and 06 share K1 in spite of their
    // series, since only the CT-e is hinted, while 08 and 09 share K1 but are split by series,
    // since both hints are set. 10 and 11 have no hints and stay alone.
    const QString esperado = S("01.1,03.2 02.1,12.2 04.1 05.1,06.2 07.1 08.1,13.2 09.1 10.1 11.1");
    for (const char* peso : {"1", "-1"}) {  // whole batch, then note by note (a bad cubage row)
        SCOPED_TRACE(peso);
        // Called once per pass and not between the two batches: the second batch must still see
        // the notes of the first, but the next pass must not see notes that were deleted.
        connection->execute(S("select dbo.inicia_agrupamento_notfis()"));
        // In the first batch only the third and the sixth lines join, NF 03 to 01 and NF 06 to 05;
        // the other nine make notes.
        EXPECT_EQ(encena(lote1, 0, peso), S("nnjnnjnnnnn"));
        EXPECT_EQ(encena(lote2, 11, peso), S("jj"));
        EXPECT_EQ(notas(), esperado);
        // Thirteen NFs in nine notes leave nine documents, one per note.
        EXPECT_EQ(documentos(), 9);
        // Both kinds of rows are removed so that the second mode is counted from nothing.
        runAsAdmin(S("delete from dbo.docto_diversos_item where num_docto_div = 'ATE-AGR';"
                     "delete from dbo.nota_despacho where nr_docto_inf = 'AGR'"));
    }

    // From a typed number the joining NFs take none: nine notes on nine numbers in a row.
    const int inicio = valor("select coalesce(max(numero_nd), 0) + 1000 from dbo.nota_despacho where cod_grupoempresa = 1")
                           .toInt();
    for (const char* peso : {"1", "-1"}) {
        SCOPED_TRACE(peso);
        connection->execute(S("select dbo.inicia_agrupamento_notfis()"));
        encena(lote1, 0, peso, inicio);
        // The first batch took inicio to inicio + 8. The second is offered inicio + 9, but both
        // its NFs join, so that number stays unused.
        encena(lote2, 11, peso, inicio + 9);
        // Shown as distances from the typed number: 0 to 8 without a gap, nine numbers for
        // thirteen NFs.
        EXPECT_EQ(valor("select string_agg((numero_nd - :i)::text, ',' order by numero_nd) from dbo.nota_despacho "
                        "where nr_docto_inf = 'AGR'",
                        {inicio})
                      .toString(),
                  S("0,1,2,3,4,5,6,7,8"));
        EXPECT_EQ(notas(), esperado);
        runAsAdmin(S("delete from dbo.docto_diversos_item where num_docto_div = 'ATE-AGR';"
                     "delete from dbo.nota_despacho where nr_docto_inf = 'AGR'"));
    }
}

}  // namespace
