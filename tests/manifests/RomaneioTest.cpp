// The load manifest without its screen: numbering, the registration save in one transaction with
// its refusals, the allocation refusals by kind and status, the display keys and urgency marks,
// the marking keys, the item save decisions, the liquidation checks in their order and its
// outcome on the documents, and the occurrence print.
#include <gtest/gtest.h>

#include <QDate>
#include <deque>

#include "manifests/modelo/URomaneio.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Variant;

// Fixture shared by the tests below. The helpers work on whatever model the romaneio pointer
// holds, and the screen of that model is replaced by callbacks that record messages, titles,
// questions and prompts in the lists at the bottom. A test that needs two manifests at once
// creates a second model and swaps it into the pointer, so the same helpers serve both.
class RomaneioTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // The base fixture comes first because the script below already runs on the session it
        // sets up.
        SessaoTest::SetUp();
        // Puts the shared tables back to a known start: no manifests and no number counter, so the
        // first save gets number 1, and the dispatch notes at status L with no link to a manifest.
        // The issue time is two hours ago but never before midnight: at 01:00 it becomes 00:00 of
        // today rather than 23:00 of yesterday, which keeps the urgency mark of a fresh note at a
        // single star.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; delete from dbo.romaneio_numero;"
                  "update dbo.awb set cod_grp_emp_rol = null, numero_seq_rol = null, numero_item_rol = null;"
                  "delete from dbo.romaneio_erro_liquidacao; delete from tempdb.semaforo_romaneio;"
                  "delete from dbo.grupoempresa_rol; delete from dbo.cliente_recebedor; delete from dbo.coleta;"
                  "update dbo.nota_despacho set status = 'L', ext_sig_empresa_romaneio_distr = null, "
                  "ext_cod_romaneio_distr = null, ext_cod_romaneio_distr_item = null, "
                  "data_emissao = greatest(localtimestamp(0) - interval '2 hours', current_date::timestamp), dt_limite_entrega = null, "
                  "ext_data_entrega_realizada = null, ext_recebedor = null;"
                  "update dbo.motorista set cen_codigo = null; delete from contfin.quelvi_centrodecusto;");
        romaneio = novoModelo(sessao());
    }
    void TearDown() override
    {
        // The model was given a pointer to the database session, so it has to go before the base
        // fixture closes that session.
        romaneio.reset();
        SessaoTest::TearDown();
    }
    // The session of an ordinary user of group 1. The user's group and the list of groups allowed
    // out of the state keep their defaults; the test of the out-of-state rule fills them in on a
    // copy of this session.
    SessaoRomaneio sessao() const
    {
        SessaoRomaneio s;
        s.usuario = QStringLiteral("OPERADOR");
        s.grupo = 1;
        s.sigla = QStringLiteral("SAO");
        s.ufGrupo = QStringLiteral("SP");
        return s;
    }
    // Builds a model whose screen callbacks write to this fixture. The callbacks capture the
    // fixture and not the model, so two models alive at once share the same message lists and the
    // same queue of answers. Clear the lists before a step when the source of a message matters.
    std::unique_ptr<TRomaneio> novoModelo(const SessaoRomaneio& s)
    {
        auto modelo = std::make_unique<TRomaneio>(&main(), s);
        modelo->Tela.mensagem = [this](const QString& texto, const QString& titulo, int) {
            mensagens << texto;
            titulos << titulo;
        };
        modelo->Tela.pergunta = [this](const QString& texto, const QString&) {
            perguntas << texto;
            // Questions take their answers from the front of the queue, and once it is empty the
            // reply is Yes. With {false} queued, the first question gets No and a second one gets
            // Yes.
            if (respostas.empty())
                return true;
            const bool resposta = respostas.front();
            respostas.pop_front();
            return resposta;
        };
        modelo->Tela.entrada = [this](const QString& titulo, const QString&, const QString& valor) {
            entradas << titulo;
            // The reply is the proposed value plus a suffix, so it is non-empty even when the
            // model proposes nothing.
            return std::optional<QString>(valor + QStringLiteral(" 123"));
        };
        return modelo;
    }
    void define(const char* campo, const QVariant& valor)
    {
        // Only a dataset that is being browsed has to be put into edit; one already in insert or
        // edit keeps its state. The change is not posted here, so several fields can be set in a
        // row and the model's own save finds the header still open.
        if (romaneio->QryRomaneio->state() == korv::db::DatasetState::Browse)
            romaneio->QryRomaneio->edit();
        romaneio->QryRomaneio->fieldByName(QLatin1String(campo)).setValue(valor);
    }
    // Row numbers start at 1. Unlike the header helper, this one posts at once, and it leaves the
    // grid cursor on the row it changed.
    void defineItem(int linha, const char* campo, const QVariant& valor)
    {
        romaneio->QryRomaneioItem->setRecNo(linha);
        romaneio->QryRomaneioItem->edit();
        romaneio->QryRomaneioItem->fieldByName(QLatin1String(campo)).setValue(valor);
        romaneio->QryRomaneioItem->post();
    }
    // Reading moves the cursor as well, so a test that depends on the current row has to set it
    // again afterwards. The text is trimmed so that padding of a column does not get into the
    // comparisons.
    QString item(int linha, const char* campo)
    {
        romaneio->QryRomaneioItem->setRecNo(linha);
        return romaneio->QryRomaneioItem->fieldByName(QLatin1String(campo)).asString().trimmed();
    }
    // A new manifest of the fleet driver, ready to save once a document is allocated.
    void novo()
    {
        romaneio->Incluir();
        define("CPF_MOTORISTA", "52998224725");
        define("PLACA", "KVT1A23");
        define("ODOM_INICIAL", 1000);
        romaneio->Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
    }
    // The first message of the allocation, empty when a row was added.
    QString aloca(TipoRemessa tipo, const QString& sigla, const QString& numero)
    {
        // Clearing here means that titulos and mensagens afterwards hold just what this allocation
        // showed, which is why callers can look at the first title right after the call.
        mensagens.clear();
        titulos.clear();
        const int antes = romaneio->QryRomaneioItem->recordCount();
        romaneio->Localiza(tipo, sigla, numero);
        // Success is judged by the row count and not by silence, because an accepted document can
        // show a message too: the invoice test finds one in the list after this returned empty. A
        // call that adds no row and shows nothing comes back as "(nada)".
        if (romaneio->QryRomaneioItem->recordCount() > antes)
            return {};
        return mensagens.isEmpty() ? QStringLiteral("(nada)") : mensagens.first();
    }
    // A saved manifest with the dispatch notes SAO 1 and 2; its key.
    ChaveRomaneio gravado()
    {
        // Needs both notes to be free, as the set-up leaves them. Item 1 is then note 1 and item 2
        // is note 2, an order many tests rely on when they address rows by number.
        novo();
        EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), "");
        EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "2"), "");
        // Whatever the allocations said is dropped, so the failure text below, and the first
        // message a test reads later, come from the save onwards.
        mensagens.clear();
        EXPECT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
        return romaneio->ChaveGravada;
    }
    // Liquidates with the answers given (Yes by default); the first message, empty when done.
    QString liquida(std::deque<bool> resposta = {})
    {
        // Replaces the whole queue, so answers left over from an earlier step cannot reach this
        // liquidation.
        respostas = std::move(resposta);
        mensagens.clear();
        const bool ok = romaneio->GravarClick(QStringLiteral("Liquidacao"));
        // Empty means that the click reported success, not that the manifest is closed: when the
        // confirmation is answered No the typed data is still saved and this returns empty as
        // well. Tests therefore check the manifest status too.
        if (ok)
            return {};
        return mensagens.isEmpty() ? QStringLiteral("(sem mensagem)") : mensagens.first();
    }
    // Arrival and final odometer typed; every item done at a time after the issue.
    void chegada(bool realizado = true)
    {
        // The clock is read once, so each item is done exactly 60 seconds before the arrival and
        // passes the check against the arrival time however long the loop takes.
        const QDateTime agora = QDateTime::currentDateTime();
        define("DT_CHEGADA", agora);
        // With the initial odometer of 1000 from novo() this makes 100 km, the distance the driver
        // pay test expects.
        define("ODOM_FINAL", 1100);
        for (int linha = 1; linha <= romaneio->QryRomaneioItem->recordCount(); ++linha) {
            if (realizado) {
                defineItem(linha, "REALIZADA", "S");
                defineItem(linha, "DT_REALIZADA", agora.addSecs(-60));
                defineItem(linha, "NOME_RECEBEDOR", "PORTARIA");
            } else {
                defineItem(linha, "REALIZADA", "N");
                defineItem(linha, "CODIGO_OCORR", "50");
            }
        }
    }
    // Looks at group 1 only; the note with the same number in another branch is not seen. The
    // letters of a note are its own: L is free to be allocated, R is on a manifest and E is
    // delivered.
    QString ndStatus(int numero) { return valor("select status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n", {numero}).toString(); }
    // The manifest uses the same letters with other meanings: L is in transit and E is liquidated.
    // A saved manifest at L therefore goes together with notes at R.
    QString rolStatus(const ChaveRomaneio& c)
    {
        return valor("select status from dbo.romaneio where cod_grp_emp_origem = :g and numero_seq = :n", {c.grupo, c.numero}).toString();
    }
    int conta(const char* sql) { return valor(QLatin1String(sql)).toInt(); }
    int conta(const QString& sql) { return valor(sql).toInt(); }

    // The model the helpers act on. Tests swap it with a second one, and after a swap the meaning
    // of every helper call changes with it.
    std::unique_ptr<TRomaneio> romaneio;
    QStringList mensagens, titulos, perguntas, entradas;
    std::deque<bool> respostas;
};

TEST_F(RomaneioTest, DisplayKeysAndUrgencyMarks)
{
    // The padding of a note is not a fixed width: "25" comes out with seven digits and "1" with
    // six. That fits five zeros put in front and the result cut to its last seven digits. The air
    // waybill, the RCC and the order in this table are joined to their prefix without padding.
    const struct {
        TipoRemessa tipo;
        const char* numero;
        const char* prefixo;
        const char* documento;
    } chaves[] = {
        {TipoRemessa::NotaDespacho, "25", "SAO", "SAO0000025"}, {TipoRemessa::NotaDespacho, "1", "", "000001"},
        {TipoRemessa::Coleta, "1234567", "BHZ", "BHZ1234567"},  {TipoRemessa::ConhecimentoAereo, "12345", "JJ", "JJ12345"},
        {TipoRemessa::RccMinuta, "77", "RIO", "RIO77"},         {TipoRemessa::Pedido, "9", "SAO", "SAO9"},
    };
    for (const auto& c : chaves)
        EXPECT_EQ(TRomaneio::FormataDocumento(c.tipo, c.numero, c.prefixo), c.documento) << c.documento;
    EXPECT_EQ(TRomaneio::NumeroRemessaFormatado(TipoRemessa::NotaDespacho, "25"), "0000025");
    EXPECT_EQ(TRomaneio::NumeroRemessaFormatado(TipoRemessa::ConhecimentoAereo, "25"), "25");

    // A fixed day is passed in, so the marks do not depend on the clock. Today and later give one
    // star, one day late gives two and three days late gives three.
    const QDate hoje(2026, 3, 10);
    EXPECT_EQ(TRomaneio::Prioridade(hoje, hoje), "*");
    EXPECT_EQ(TRomaneio::Prioridade(hoje.addDays(2), hoje), "*");
    EXPECT_EQ(TRomaneio::Prioridade(hoje.addDays(-1), hoje), "**");
    EXPECT_EQ(TRomaneio::Prioridade(hoje.addDays(-3), hoje), "***");
    // The amount is written with a dot for thousands and a comma for cents, without a currency
    // sign.
    EXPECT_EQ(ValorReais(korv::db::Currency::fromWhole(100000)), "100.000,00");
}

TEST_F(RomaneioTest, NewManifestsTakeTheCounterAndPutTheirDocumentsInTransit)
{
    // The counter table was emptied by the set-up, so this save also covers the case in which the
    // group has no counter row yet.
    const ChaveRomaneio primeiro = gravado();
    EXPECT_EQ(primeiro.grupo, 1);
    EXPECT_EQ(primeiro.numero, 1);
    EXPECT_EQ(ndStatus(1), "R");
    EXPECT_EQ(valor("select ext_cod_romaneio_distr from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 2").toInt(), 1);
    EXPECT_EQ(rolStatus(primeiro), "L");
    EXPECT_EQ(valor("select status_transacao from dbo.romaneio").toString(), "OK");
    // The grid is read after the save, so these values are what the model shows for a stored
    // manifest and not just what the allocation put there.
    ASSERT_EQ(romaneio->QryRomaneioItem->recordCount(), 2);
    EXPECT_EQ(item(1, "DOCUMENTO"), "SAO000001");
    EXPECT_EQ(item(1, "PRIORIDADE"), "*");
    EXPECT_EQ(item(1, "SIGLA_DESTINO"), "CNF");
    EXPECT_EQ(item(2, "FRAP"), "S") << "the recipient pays ND 2";

    // Finishes the first manifest and frees its notes, then moves the counter far from the highest
    // stored number. The table holds manifest 1 only, so a number taken from the table would be 2
    // while the counter at 41 gives 42.
    runScript("update dbo.romaneio set status = 'E'; update dbo.nota_despacho set status = 'L';"
              "update dbo.romaneio_numero set ultimo_numero = 41");
    novo();
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), "") << "its manifest is done: it may go again";
    ASSERT_TRUE(romaneio->GravarClick());
    EXPECT_EQ(romaneio->ChaveGravada.numero, 42) << "the next number of the counter, never max + 1";
}

TEST_F(RomaneioTest, DispatchNoteRefusalsByStatusAndWhereItStands)
{
    // One row for each refused status. The window title is part of the expectation, since some
    // refusals are shown as information and others as a warning. The last row is a status whose
    // message carries the letter itself.
    const struct {
        const char* status;
        const char* mensagem;
        const char* titulo;
    } casos[] = {
        {"C", "REMESSA CANCELADA.", "Informação"},        {"D", "REMESSA DEVOLVIDA AO REMETENTE.", "Informação"},
        {"E", "REMESSA ENTREGUE.", "Informação"},         {"I", "REMESSA INDENIZADA.", "Informação"},
        {"R", "REMESSA EM R.O.L. NÃO LIQUIDADO.", "Informação"}, {"S", "REMESSA SUSPENSA PELO SAC.", "Aviso"},
        {"T", "REMESSA EM TRANSFERÊNCIA.", "Aviso"},      {"X", "REMESSA PENDENTE.", "Informação"},
        {"Z", "REMESSA À INDENIZAR.", "Informação"},      {"P", "REMESSA NÃO LIBERADA. [ P ]", "Aviso"},
    };
    novo();
    // One open manifest serves the whole loop: a refusal adds no row, so the next status starts
    // from the same empty grid. The count after the loop confirms it.
    for (const auto& caso : casos) {
        main().execute("update dbo.nota_despacho set status = :s where cod_grupoempresa = 1 and numero_nd = 1", {caso.status});
        EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), QString::fromUtf8(caso.mensagem)) << caso.status;
        EXPECT_EQ(titulos.value(0), QString::fromUtf8(caso.titulo)) << caso.status;
    }
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 0);
    // Status V is accepted, but the row is flagged as a return so that it can be told from an
    // ordinary delivery.
    main().execute("update dbo.nota_despacho set status = 'V' where cod_grupoempresa = 1 and numero_nd = 1");
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), "") << "a return goes back to the sender";
    EXPECT_EQ(item(1, "ROMANEIO_DEVOLUCAO"), "S");
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), "(nada)") << "pressed twice: added once, nothing shown";
    // The pick-up table is empty, yet neither call reports a pick-up that was not found. The form
    // of the number and the presence of the branch code are therefore checked before the search.
    EXPECT_EQ(aloca(TipoRemessa::Coleta, "SAO", "1A"),
              "Confira o número digitado no campo Doc, não pode conter caracter diferente 1 à 9");
    EXPECT_EQ(aloca(TipoRemessa::Coleta, "", "2"), "Informe a Sigla do GrupoEmpresa ou a Sigla da Transportadora!");

    // On another manifest still in transit, without an occurrence: refused; with one: allowed.
    runScript("update dbo.nota_despacho set status = 'L' where numero_nd = 1 and cod_grupoempresa = 1");
    // gravado() starts a new manifest over the open one. Note 1 was in the grid a moment ago and
    // is accepted again, so a new manifest begins with an empty grid.
    const ChaveRomaneio outro = gravado();
    // Only the status is put back; the link to the manifest stays. Without this the notes would be
    // at R and refused for their status, and the check of the manifest they stand on would not be
    // reached.
    runScript("update dbo.nota_despacho set status = 'L'");
    novo();
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "2"), "Remessa alocada em ROL não liquidado.");
    main().execute("update dbo.romaneioitem set codigo_ocorr = '50' where numero_seq = :n and num_doc = '2'", {outro.numero});
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "2"), "");
}

TEST_F(RomaneioTest, OtherKindsAndBranchRulesRefuseBeforeAnythingIsAdded)
{
    novo();
    // Each kind of document has its own wording for a number that cannot be found, and the texts
    // must match exactly. A note number made of eleven zeros gets a different answer from the
    // unknown note 999.
    const struct {
        TipoRemessa tipo;
        const char* sigla;
        const char* numero;
        const char* mensagem;
    } casos[] = {
        {TipoRemessa::ConhecimentoAereo, "JJ", "95700012345", "Conhecimento Aéreo não localizado. Confira o número digitado..."},
        {TipoRemessa::RccMinuta, "JJ", "77", "RCC / Minuta não localizado. Confira o número digitado..."},
        {TipoRemessa::Fatura, "SAO", "10", "Fatura não localizada. Confira o número digitado..."},
        {TipoRemessa::Pedido, "SAO", "10", "Pedido não localizado!"},
        {TipoRemessa::Dtr, "SAO", "10", "DTR não localizado!"},
        {TipoRemessa::Coleta, "SAO", "99", "Coleta não localizada. Confira o número digitado..."},
        {TipoRemessa::NotaDespacho, "SAO", "00000000000", "Recurso indisponível!"},
        {TipoRemessa::NotaDespacho, "SAO", "999", "Nota de Despacho Não Localizada"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(aloca(caso.tipo, caso.sigla, caso.numero), QString::fromUtf8(caso.mensagem)) << caso.mensagem;

    // A branch closed to manifests, and a failing branch check: both refuse.
    runScript("insert into dbo.grupoempresa_rol values (2, false, 'Filial bloqueada para ROL.', false)");
    // Group 2 is the branch BHZ. The text shown is the one stored in the row just inserted, so the
    // refusal message comes from the data.
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "BHZ", "1"), "Filial bloqueada para ROL.");
    // The check function is set aside under another name and replaced by one with the same
    // parameters that raises an error. The branch row is deleted first, so the refusal can only
    // come from the failing call, and the text of the exception is what the user sees.
    runScript("delete from dbo.grupoempresa_rol; alter function dbo.stored_consiste_grupoempresa_rol(integer, boolean, varchar) "
              "rename to consiste_grupo_original;"
              "create function dbo.stored_consiste_grupoempresa_rol(cod_grupoempresa integer, inout ret_permite_inclusao_em_rol "
              "boolean, inout ret_msg_inclusao_em_rol varchar) language plpgsql as $$ begin raise exception 'Falha na consulta.'; "
              "end $$");
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "BHZ", "1"), "Falha na consulta.");
    // The replacement has to be dropped before the original gets its name back, because the two
    // have the same parameter types. The check above is an EXPECT and not an ASSERT so that this
    // line is reached even when it fails; otherwise later tests would run with the failing
    // function.
    runScript("drop function dbo.stored_consiste_grupoempresa_rol(integer, boolean, varchar);"
              "alter function dbo.consiste_grupo_original(integer, boolean, varchar) rename to stored_consiste_grupoempresa_rol");

    // Out of the state: users of the configured group may not take another branch's delivery,
    // unless the note's group is one of the allowed ones.
    SessaoRomaneio paulista = sessao();
    paulista.grupoUsuario = QStringLiteral("SAO");
    // The session is handed over when the model is built, so a changed session needs a new model.
    // The assignment destroys the previous one together with its open manifest.
    romaneio = novoModelo(paulista);
    novo();
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "BHZ", "1"),
              "Entrega para ser realizada fora do estado de SP.\rA mesma não pode ser alocada neste Romaneio!");
    // Group 2 is the group of the BHZ note. With it in the list the same allocation that was just
    // refused goes through.
    paulista.gruposForaEstado = {2};
    romaneio = novoModelo(paulista);
    novo();
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "BHZ", "1"), "");
}

TEST_F(RomaneioTest, PickUpsFollowTheirStatusAndTheRightForDoneOnes)
{
    // Pick-up 70 is already done and three days old, which accounts both for the first refusal and
    // for the three stars further down.
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, data_hora_emissao, "
              "data_hora_para_coleta, volume_total, peso_total, endereco, bairro, cidade, cep, cod_cnpj_cpf_remetente) values "
              "(1, 70, 'SAO', 'E', localtimestamp - interval '3 days', localtimestamp - interval '3 days', 4, 12.5, 'RUA A', "
              "'CENTRO', 'SÃO PAULO', '01001000', '11222333000181')");
    novo();
    EXPECT_EQ(aloca(TipoRemessa::Coleta, "SAO", "70"), "COLETA JÁ EFETUADA.");
    // The right is granted while the manifest is open and holds at the next allocation, so it is
    // looked up when the document is taken and not once at the start. The menu texts must match
    // the stored ones letter by letter.
    adminExecute("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
                 "enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', 'Lançamento Romaneio', "
                 "'Permite Alocar Coletas Entregues', 'S') on conflict do nothing");
    EXPECT_EQ(aloca(TipoRemessa::Coleta, "SAO", "70"), "") << mensagens.join(" | ").toStdString();
    EXPECT_EQ(item(1, "PRIORIDADE"), "***");
    EXPECT_EQ(item(1, "QTDE"), "4");
    EXPECT_EQ(item(1, "ENDERECO"), "RUA A");
}

TEST_F(RomaneioTest, AirWaybillsByStatusAndTheManifestTheyStandOn)
{
    // One air waybill and one road waybill of the same carrier. The first is a day old, which
    // gives two stars; its taxed weight of 20 differs from its real weight of 15.5 so that the two
    // cannot be confused; the second has leading zeros in its number and no street number.
    runScript("delete from dbo.awb where sig_transportadora = 'CAN' and awb in ('95700012345', '00077');"
              "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, sig_origem, sig_destino, data_awb, nome_cliente, "
              "endereco, endereco_nr, cep, codigo_cnpj_cpf, qtdevolumes, peso_real, peso_taxado, total_awb, vltotnf) values "
              "('95700012345', 'CAN', 'A', 'L', 'GRU', 'CNF', localtimestamp - interval '1 day', 'CLIENTE AEREO', 'RUA B', '10', "
              "'30140000', '11222333000181', 3, 15.5, 20, 350.25, 1000),"
              "('00077', 'CAN', 'R', 'L', 'GRU', 'CNF', localtimestamp, 'CLIENTE RODO', 'RUA C', null, null, null, 1, 2, 2, 0, 0)");
    // Three statuses of the waybill itself that refuse it. The last text is also used for a
    // waybill held by another manifest, a case tested separately below.
    const struct {
        const char* status;
        const char* mensagem;
    } casos[] = {{"C", "AWB Cancelada."}, {"E", "AWB já retirado."}, {"R", "AWB alocado em Romaneio."}};
    novo();
    for (const auto& caso : casos) {
        main().execute("update dbo.awb set status = :s where awb = '95700012345'", {caso.status});
        EXPECT_EQ(aloca(TipoRemessa::ConhecimentoAereo, "CAN", "95700012345"), QString::fromUtf8(caso.mensagem)) << caso.status;
        EXPECT_EQ(titulos.value(0), QString::fromUtf8("Informação")) << caso.status;
    }
    EXPECT_EQ(aloca(TipoRemessa::RccMinuta, "CAN", "95700012345"), "RCC / Minuta não localizado. Confira o número digitado...")
        << "an air waybill is not a road AWB";

    // In transfer is no obstacle for a waybill, while a dispatch note with the same letter is
    // refused.
    runScript("update dbo.awb set status = 'T' where awb = '95700012345'");
    EXPECT_EQ(aloca(TipoRemessa::ConhecimentoAereo, "CAN", "95700012345"), "") << mensagens.join(" | ").toStdString();
    EXPECT_EQ(item(1, "DOCUMENTO"), "CAN95700012345");
    EXPECT_EQ(item(1, "PRIORIDADE"), "**");
    EXPECT_EQ(item(1, "REM_DEST"), "CLIENTE AEREO");
    // Street and number come from two columns and are joined with a comma.
    EXPECT_EQ(item(1, "ENDERECO"), "RUA B, 10");
    EXPECT_EQ(item(1, "COD_GRUPOEMPRESA_DOC"), "2") << "the branch of the destination airport";
    // The cubage shown is the taxed weight of 20, not the real weight of 15.5.
    EXPECT_EQ(item(1, "CUBAGEM"), "20");
    EXPECT_EQ(aloca(TipoRemessa::RccMinuta, "CAN", "00077"), "");
    // The item keeps the number without its leading zeros, 77 for the waybill stored as 00077. The
    // save still has to find that waybill, which the count of two linked rows below proves.
    EXPECT_EQ(item(2, "NUM_DOC"), "77");
    EXPECT_EQ(item(2, "DOCUMENTO"), "CAN77");
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    const ChaveRomaneio chave = romaneio->ChaveGravada;
    EXPECT_EQ(conta("select count(*) from dbo.awb where numero_seq_rol is not null"), 2);
    EXPECT_EQ(valor("select status from dbo.awb where awb = '95700012345'").toString(), "T") << "the AWB keeps its own status";

    // Standing on a manifest in transit it is refused elsewhere; taken off, it is free again.
    auto outro = novoModelo(sessao());
    // From here romaneio is the new manifest and outro the saved one; the second swap turns them
    // back before the saved manifest is changed.
    std::swap(romaneio, outro);
    novo();
    // Saving did not change the status of a waybill, so this refusal cannot rest on the status. It
    // follows the manifest the waybill is linked to.
    EXPECT_EQ(aloca(TipoRemessa::RccMinuta, "CAN", "00077"), "AWB alocado em Romaneio.");
    std::swap(romaneio, outro);
    romaneio->Alterar();
    ASSERT_EQ(item(2, "NUM_DOC"), "77");
    // Marking the row only changes the grid. The link in the waybill table is cleared by the save
    // that follows.
    ASSERT_TRUE(romaneio->MarcaAlocacao(u'N', {2}));
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(korv::db::isNullValue(valor("select numero_seq_rol from dbo.awb where awb = '00077'")));

    // Liquidated: the delivered AWB is withdrawn.
    romaneio->Abre(chave.grupo, chave.numero);
    // Fills in the rows the reopened manifest has. The waybill moved off is no longer among them,
    // so it gets no delivery data and keeps its status.
    chegada();
    EXPECT_EQ(liquida(), "");
    EXPECT_EQ(valor("select status from dbo.awb where awb = '95700012345'").toString(), "E");
    EXPECT_EQ(valor("select ds_userbaixa from dbo.awb where awb = '95700012345'").toString(), "OPERADOR");
    EXPECT_EQ(valor("select status from dbo.awb where awb = '00077'").toString(), "L") << "moved off: untouched";
}

TEST_F(RomaneioTest, InvoicesByStatusAndTheManifestTheyStandOn)
{
    // Three invoices that differ in the two columns that decide: 7001 is open and released, 7002
    // has another payment status and 7003 is not released. The same message covers both refusals.
    runScript("delete from dbo.fatura where numero_fat in (7001, 7002, 7003);"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, status_pcbi, liberada, data_emissao) values "
              "(1, 7001, '11222333000181', 'P', 'S', localtimestamp - interval '1 day'),"
              "(1, 7002, '11222333000181', 'B', 'S', localtimestamp),"
              "(1, 7003, '11222333000181', 'P', 'N', localtimestamp)");
    novo();
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7002"), "Fatura não Liberada!") << "already paid";
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7003"), "Fatura não Liberada!") << "held back from release";
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7001"), "") << mensagens.join(" | ").toStdString();
    // The accepted invoice shows this message although aloca() returned empty, since that helper
    // looks at the rows.
    EXPECT_EQ(mensagens.value(0), "Remessa alocada com sucesso.");
    EXPECT_EQ(item(1, "TIPO_DOC"), "F");
    EXPECT_EQ(item(1, "DOCUMENTO"), "SAO0007001");
    EXPECT_EQ(item(1, "PRIORIDADE"), "**");
    EXPECT_EQ(item(1, "CNPJ_REM_DEST"), "11222333000181");
    // An invoice has no weight; the field holds zero and is not left empty.
    EXPECT_EQ(item(1, "PESO"), "0");
    EXPECT_EQ(item(1, "SIGLA_DESTINO"), "SAO") << "the issuing branch is the other party";
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7001"), "(nada)") << "already in the grid";

    // Two manifests take it at once: the first save wins, the second is refused by the item save;
    // then the screen itself refuses it while the first manifest is in transit.
    auto outro = novoModelo(sessao());
    // The second manifest takes the invoice while the first has it only in its unsaved grid. The
    // database knows nothing of that yet, so the allocation cannot refuse it and the conflict is
    // left to the save.
    std::swap(romaneio, outro);
    novo();
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7001"), "");
    std::swap(romaneio, outro);
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    const ChaveRomaneio chave = romaneio->ChaveGravada;
    std::swap(romaneio, outro);
    mensagens.clear();
    // The click succeeds although the item was refused: the refusal of one document is reported as
    // a message and does not stop the save. A caller that must know whether a document went along
    // has to look at the messages or the stored items.
    EXPECT_TRUE(romaneio->GravarClick());
    EXPECT_EQ(conta("select count(*) from dbo.romaneioitem where tipo_doc = 'F' and num_doc = '7001'"), 1);
    EXPECT_TRUE(mensagens.join(" | ").contains(QStringLiteral("Fatura 7001 alocado no ROL %1-%2 não liquidado.")
                                                   .arg(chave.grupo).arg(chave.numero)))
        << mensagens.join(" | ").toStdString();
    romaneio->Cancelar();
    novo();
    // The same conflict has another wording at the allocation than at the save. Both name the
    // manifest as group and number.
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7001"),
              QStringLiteral("Fatura alocada no Romaneio %1-%2 !").arg(chave.grupo).arg(chave.numero));
    std::swap(romaneio, outro);

    // Liquidated, the invoice is free again.
    romaneio->Abre(chave.grupo, chave.numero);
    chegada();
    EXPECT_EQ(liquida(), "");
    // Back to the second manifest, which has been open since before the liquidation. The invoice
    // refused there a moment ago is accepted now, so the check reads the database again at each
    // allocation.
    std::swap(romaneio, outro);
    EXPECT_EQ(aloca(TipoRemessa::Fatura, "SAO", "7001"), "") << mensagens.join(" | ").toStdString();
}

TEST_F(RomaneioTest, OrdersAndDtrsOfTheOrderSystem)
{
    // Client 1 is the customer of the orders and client 2 their origin. Two orders share number
    // 501 under the prefixes DTR and PX, and their status numbers differ: 1 is accepted and 3
    // counts as delivered.
    runScript("delete from vev.tbdnotafiscalcomprovantes; delete from vev.pedido; delete from vev.cliente;"
              "insert into vev.cliente (id_cliente, ds_razaosocial, cd_cnpjcpf, cd_fone, cd_endereco_log, ds_endereco, "
              "cd_endereco_nr, ds_endereco_compl, ds_bairro, ds_cidade, cd_cep, cd_uf) values "
              "(1, 'LOJA DESTINO', '11222333000181', '1133334444', 'RUA', 'DAS FLORES', '10', 'FUNDOS', 'CENTRO', "
              "'SÃO PAULO', '01001000', 'SP'),"
              "(2, 'CENTRO DE DISTRIBUIÇÃO', '44555666000199', '3133334444', 'AV', 'AMAZONAS', '500', null, 'BARRO PRETO', "
              "'BELO HORIZONTE', '30180001', 'MG');"
              "insert into vev.pedido (sig_grupo, cd_prefixo, cd_pedido, id_status, id_cliente, id_origem, qt_volumes, "
              "vl_pesototal, vl_notafiscal, dt_emissao, dt_limite) values "
              "('SAO', 'DTR', '501', 1, 1, 2, 3, 12.5, 800, localtimestamp - interval '5 days', localtimestamp - interval '3 days'),"
              "('SAO', 'DTR', '502', 3, 1, 2, 1, 1, 1, localtimestamp, localtimestamp),"
              "('SAO', 'PX', '501', 9, 1, 2, 1, 1, 1, localtimestamp, localtimestamp)");
    novo();
    EXPECT_EQ(aloca(TipoRemessa::Dtr, "SAO", "502"), "DTR já entregue!");
    EXPECT_EQ(aloca(TipoRemessa::Dtr, "SAO", "501"), "") << mensagens.join(" | ").toStdString();
    EXPECT_EQ(item(1, "TIPO_DOC"), "D");
    EXPECT_EQ(item(1, "PREFIXO"), "DTR");
    EXPECT_EQ(item(1, "DOCUMENTO"), "SAO501");
    EXPECT_EQ(item(1, "PRIORIDADE"), "***") << "from the order's limit date";
    // The sides are crossed on purpose in these expectations: the order's customer lands in
    // REM_DEST with the address, while the origin, client 2, lands in DESTINATARIO and gives the
    // state MG.
    EXPECT_EQ(item(1, "REM_DEST"), "LOJA DESTINO");
    // The address is put together from four columns separated by spaces: street type, street name,
    // number and complement.
    EXPECT_EQ(item(1, "ENDERECO"), "RUA DAS FLORES 10 FUNDOS");
    EXPECT_EQ(item(1, "DESTINATARIO"), QStringLiteral("CENTRO DE DISTRIBUIÇÃO"));
    EXPECT_EQ(item(1, "UFDEST"), "MG");
    // The inserted order says nothing about packaging.
    EXPECT_EQ(item(1, "EMBALAGEM"), "CX.PAPELAO");
    EXPECT_EQ(item(1, "VL_DECLARADO"), "800");
    EXPECT_EQ(aloca(TipoRemessa::Dtr, "SAO", "501"), "(nada)") << "already in the grid";

    // The same number under another prefix is another order; a travelling one is free until a
    // manifest in transit carries it.
    mensagens.clear();
    // Called directly because aloca() passes no prefix. The second row proves that the test for a
    // repeated document includes the prefix and does not stop at the number 501.
    romaneio->Localiza(TipoRemessa::Pedido, "SAO", "501", "PX");
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 2) << mensagens.join(" | ").toStdString();
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    auto outro = novoModelo(sessao());
    std::swap(romaneio, outro);
    novo();
    romaneio->Localiza(TipoRemessa::Pedido, "SAO", "501", "PX");
    // The list was last cleared before the accepted order, so finding the refusal in first place
    // also shows that the earlier allocation and save said nothing.
    EXPECT_EQ(mensagens.value(0), "Pedido em ROL!");
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 0);
}

TEST_F(RomaneioTest, ItemTakenOffIsMovedOffAndTheDocumentFreed)
{
    // Starts from a stored manifest, because an item taken off after the save is treated
    // differently from one taken off before it; the second half of the test covers the latter.
    const ChaveRomaneio chave = gravado();
    romaneio->Alterar();
    romaneio->QryRomaneioItem->setRecNo(2);
    // The lower-case key counts as well, and the row is named by its number. The call answers true
    // when the key was used and false when it was ignored.
    ASSERT_TRUE(romaneio->MarcaAlocacao(u'n', {2}));
    EXPECT_FALSE(romaneio->MarcaAlocacao(u'x', {2})) << "other keys are discarded";
    EXPECT_EQ(item(2, "ALOCADO"), "N");
    ASSERT_TRUE(romaneio->GravarClick());
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 1) << "a moved-off item is not read again";
    // The stored row is not deleted. It stays with the move-off flag, so the manifest keeps a
    // trace of what once stood on it, while the note itself goes back to free.
    EXPECT_EQ(valor("select remanejar from dbo.romaneioitem where numero_seq = :n and num_doc = '2'", {chave.numero}).toString(), "S");
    EXPECT_EQ(ndStatus(2), "L");

    romaneio->Alterar();
    // This takes off the last row. A manifest without documents is refused, so the save fails
    // instead of storing an empty one.
    ASSERT_TRUE(romaneio->MarcaAlocacao(u'N', {1}));
    EXPECT_FALSE(romaneio->GravarClick());
    EXPECT_EQ(mensagens.value(0), "Não foi alocada nenhuma remessa. Refaça a operação.");

    // A new manifest: a row taken off before the first save is not written at all.
    novo();
    aloca(TipoRemessa::NotaDespacho, "SAO", "2");
    // Touches note 1 of all branches, as there is no filter on the group. The BHZ note is needed
    // here as the second row.
    runScript("update dbo.nota_despacho set status = 'L' where numero_nd = 1");
    aloca(TipoRemessa::NotaDespacho, "BHZ", "1");
    ASSERT_TRUE(romaneio->MarcaAlocacao(u'N', {2}));
    ASSERT_TRUE(romaneio->GravarClick());
    EXPECT_EQ(valor("select count(*) from dbo.romaneioitem where numero_seq = :n", {romaneio->ChaveGravada.numero}).toInt(), 1);
}

TEST_F(RomaneioTest, HeaderRefusalRollsBackTheWholeSave)
{
    novo();
    // The note is allocated so that the driver is the only thing wrong; with an empty grid the
    // save would have another reason to refuse.
    aloca(TipoRemessa::NotaDespacho, "SAO", "1");
    define("CPF_MOTORISTA", "00000000191");  // not a driver
    romaneio->TpMotorista.clear();
    EXPECT_FALSE(romaneio->GravaRomaneio());
    EXPECT_EQ(mensagens.last(), "Motorista não cadastrado.");
    // The refusal must leave nothing behind: no manifest, no number and no change to the note.
    // Because the counter is untouched too, a refused save leaves no gap in the numbering.
    EXPECT_EQ(conta("select count(*) from dbo.romaneio"), 0);
    EXPECT_EQ(conta("select count(*) from dbo.romaneio_numero"), 0) << "not even a number was taken";
    EXPECT_EQ(ndStatus(1), "L");

    // Each row empties one field of a manifest that is otherwise complete. Nothing is stored in
    // these rounds, so note 1 stays free and can be taken again in the next one.
    const struct {
        const char* campo;
        QVariant valor;
        const char* mensagem;
    } faltas[] = {
        {"CPF_MOTORISTA", QVariant(), "Informe o C.P.F. do Motorista."},
        {"PLACA", QVariant(), "Informe a Placa do Veículo"},
        {"ODOM_INICIAL", QVariant(), "Informe o Odometro inicial do veículo"},
    };
    for (const auto& falta : faltas) {
        novo();
        aloca(TipoRemessa::NotaDespacho, "SAO", "1");
        define(falta.campo, falta.valor);
        mensagens.clear();
        EXPECT_FALSE(romaneio->GravaRomaneio());
        EXPECT_EQ(mensagens.value(0), QString::fromUtf8(falta.mensagem));
    }
    novo();
    aloca(TipoRemessa::NotaDespacho, "SAO", "1");
    // Empties the same field that was refused in the last round above; the pre-manifest flag is
    // the only other change to the header.
    define("ODOM_INICIAL", QVariant());
    define("PRE_ROL", true);
    EXPECT_TRUE(romaneio->GravarClick()) << "a pre-manifest needs no odometer";
}

TEST_F(RomaneioTest, ThirdPartyFreightIsCheckedUnlessTheManifestIsAnAdvantage)
{
    // The rows sit on both sides of the limit: 49.99 is refused and 50 passes, and zero has a
    // message of its own. Type A accepts 30, which type C would refuse.
    const struct {
        QVariant frete;
        const char* tipo;
        const char* mensagem;
    } casos[] = {
        {0, "C", "Por gentileza, informar valor contratado para o ROL do terceiro ou locadora."},
        {49.99, "C", "Verifique valor informado, valor inferior ao aceitável."},
        {50, "C", ""},
        {30, "A", ""},
    };
    for (const auto& caso : casos) {
        // An accepted round leaves the note on a manifest in transit. Both columns have to be
        // reset: with the status alone the link would still refuse the note, as the dispatch note
        // test shows, and the next manifest would have no document to save.
        runScript("update dbo.nota_despacho set status = 'L', ext_cod_romaneio_distr = null");
        novo();
        define("CPF_MOTORISTA", "39053344705");
        define("PLACA", "KVT3C45");
        aloca(TipoRemessa::NotaDespacho, "SAO", "1");
        define("TP_OPER", caso.tipo);
        define("FRETE_TERCEIRO", caso.frete);
        mensagens.clear();
        const bool gravou = romaneio->GravarClick();
        // A row without a message expects the save to succeed, and a row with one expects it to
        // fail.
        EXPECT_EQ(gravou, QString::fromUtf8(caso.mensagem).isEmpty()) << caso.frete.toString().toStdString();
        if (!gravou)
            EXPECT_EQ(mensagens.value(0), QString::fromUtf8(caso.mensagem));
    }
}

TEST_F(RomaneioTest, LiquidationChecksInOrderWriteNothing)
{
    // A single stored manifest serves all the rounds, which works because a refused liquidation
    // writes nothing.
    gravado();
    // Each entry spoils one thing in an arrival that is otherwise complete, so the message shows
    // which check answered. The functions run later, inside the loop, and capture by reference to
    // reach the fixture's helpers.
    const struct {
        const char* nome;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"odometer", [&] { define("ODOM_FINAL", 999); }, "Odômetro final não confere.\rQuilometragem final menor do que a inicial..."},
        {"no arrival", [&] { define("DT_CHEGADA", QVariant()); }, "Informe a Data/Hora de Chegada do Veículo."},
        {"code 99", [&] { defineItem(1, "REALIZADA", "N"); defineItem(1, "CODIGO_OCORR", "99"); },
         "ATENÇÃO !!!\rFavor verifique a ocorrencia da remessa 1. [Operacinal]"},
        {"13 not done", [&] { defineItem(1, "REALIZADA", "N"); defineItem(1, "CODIGO_OCORR", "13"); }, "Código de ocorrência inválido..."},
        {"49 not done", [&] { defineItem(2, "REALIZADA", "N"); defineItem(2, "CODIGO_OCORR", "49"); }, "Código de ocorrência inválido..."},
        {"no code", [&] { defineItem(1, "REALIZADA", "N"); defineItem(1, "CODIGO_OCORR", QVariant()); }, "Informe o Código da Ocorrência."},
        {"providence O", [&] { defineItem(1, "REALIZADA", "N"); defineItem(1, "CODIGO_OCORR", "60"); },
         "A Ocorrência nº 60 não pode ser utilizada na Liqüidação de Romaneio!"},
        {"unknown code", [&] { defineItem(1, "REALIZADA", "N"); defineItem(1, "CODIGO_OCORR", "77"); },
         "Dado incongruente ! Código de ocorrência inválido..."},
        {"before the note", [&] { defineItem(1, "DT_REALIZADA", QDateTime::currentDateTime().addDays(-1)); },
         "Confirme a Data de Entrega/Coleta/Saída da Operação E-SAO-1.\nA informada é menor do que a Data de Emissão da mesma."},
        {"after arrival", [&] { defineItem(1, "DT_REALIZADA", QDateTime::currentDateTime().addDays(2)); },
         "Confirme a data da Realização da operação.\rA informada é maior do que a data de Chegada do romaneio..."},
        {"no receiver", [&] { defineItem(2, "NOME_RECEBEDOR", QVariant()); }, "Informe o Recebedor da Remessa."},
        // The delivery rule of the delivery screen holds here too.
        {"arrival ahead", [&] { define("DT_CHEGADA", QDateTime::currentDateTime().addSecs(3600)); },
         "Data de Chegada maior que a Data Atual."},
        {"item arrival ahead", [&] { defineItem(1, "DT_CHEGADA", QDateTime::currentDateTime().addSecs(3600)); },
         "Data de Chegada maior que a Data Atual."},
        {"delivered ahead", [&] { defineItem(2, "DT_REALIZADA", QDateTime::currentDateTime().addSecs(120)); },
         "Data de Entrega maior que a Data Atual.\rRemessa SAO000002."},
        {"open occurrence", [&] {
             // Puts note 1 on an open occurrence record of another group. These rows stay in the
             // database until the clean-up after the loop, so this case has to remain the last
             // one; a case added after it would meet the same occurrence.
             runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (2, 901, 'O', 'X');"
                       "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
                       "tipo_doc) values (2, 901, 1, 1, '1', 'E')");
         },
         "Data de Entrega não foi Atualizada pois a ND possui Ocorrência.\rFavor comunicar ao SAC.\rRemessa SAO000001."},
    };
    // The change time of the manifest serves as proof that nothing was written. A null reads as
    // empty text here and is turned into empty text in the loop, so a manifest that was never
    // changed compares equal.
    const QString antes = valor("select dh_alteracao::text from dbo.romaneio").toString();
    for (const auto& caso : casos) {
        // The order of these three steps matters. Reopening throws away what the previous case
        // typed, chegada() fills in a complete arrival, and only then does the case break its one
        // field.
        romaneio->Abre(romaneio->ChaveGravada.grupo, romaneio->ChaveGravada.numero);
        chegada();
        caso.prepara();
        EXPECT_EQ(liquida(), QString::fromUtf8(caso.mensagem)) << caso.nome;
        EXPECT_EQ(rolStatus(romaneio->ChaveGravada), "L") << caso.nome;
        EXPECT_EQ(valor("select coalesce(dh_alteracao::text, '') from dbo.romaneio").toString(), antes) << caso.nome;
        EXPECT_EQ(ndStatus(1), "R") << caso.nome;
    }
    runScript("delete from dbo.romaneioitem where numero_seq = 901; delete from dbo.romaneio where numero_seq = 901");
    romaneio->Abre(romaneio->ChaveGravada.grupo, romaneio->ChaveGravada.numero);
    chegada();
    // Final and initial odometer are both 1000. Together with the refusal of 999 this fixes the
    // limit: only a smaller reading is wrong.
    define("ODOM_FINAL", 1000);
    EXPECT_EQ(liquida(), "") << "an equal odometer passes";
}

TEST_F(RomaneioTest, ConfirmedLiquidationClosesManifestAndDocumentsAndListsLateOnes)
{
    const ChaveRomaneio chave = gravado();
    // The deadline was an hour ago and chegada() sets the delivery to a minute ago, so note 1 is
    // about 59 minutes late. That puts it on the list shown at the end.
    runScript("update dbo.nota_despacho set dt_limite_entrega = localtimestamp(0) - interval '1 hour' where numero_nd = 1");
    romaneio->Abre(chave.grupo, chave.numero);
    chegada();
    // chegada() marked the item as done; here it is turned into one that came back with an
    // occurrence. The time is emptied as well, so there is no date that could reach the note.
    defineItem(2, "REALIZADA", "N");
    defineItem(2, "CODIGO_OCORR", "51");
    defineItem(2, "DT_REALIZADA", QVariant());
    EXPECT_EQ(liquida(), "");
    EXPECT_EQ(rolStatus(chave), "E");
    EXPECT_EQ(valor("select resp_baixa from dbo.romaneio").toString(), "OPERADOR");
    EXPECT_EQ(valor("select status_transacao from dbo.romaneio").toString(), "OK");
    EXPECT_EQ(ndStatus(1), "E") << "delivered";
    // The two timestamps are compared inside the database, so neither the format nor the precision
    // of a conversion can spoil the result. The item stores the number as text, hence the cast in
    // the join.
    EXPECT_EQ(valor("select (n.ext_data_entrega_realizada = i.dt_realizada)::text || ' ' || n.ext_recebedor "
                    "from dbo.nota_despacho n join dbo.romaneioitem i on i.num_doc = n.numero_nd::varchar "
                    "where n.cod_grupoempresa = 1 and n.numero_nd = 1").toString(),
              "true PORTARIA") << "delivered on the realisation time, to the receiver typed";
    EXPECT_EQ(ndStatus(2), "L") << "an occurrence frees the note for another manifest";
    EXPECT_TRUE(valor("select ext_data_entrega_realizada from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 2")
                    .isNull());
    // Nobody typed this code. The liquidation writes 13 on a delivered item, the same code that is
    // refused when it is typed on an item not done.
    EXPECT_EQ(valor("select codigo_ocorr from dbo.romaneioitem where num_doc = '1'").toString(), "13");
    EXPECT_TRUE(mensagens.last().startsWith("As operações estão com o prazo de coleta/entrega comprometido:\nSAO000001"))
        << mensagens.join(" | ").toStdString();
    EXPECT_EQ(conta("select count(*) from dbo.cliente_recebedor"), 1) << "the receiver is remembered for the client";
    // The model still holds the manifest it has just closed, and a second attempt is refused by
    // its status. The message names it as group and number.
    EXPECT_EQ(liquida(), "O Romaneio 1-1 já foi liquidado e não pode ser alterado.");
}

TEST_F(RomaneioTest, LiquidationWithAContractedDriverLiberatesHisPay)
{
    // The set-up does not empty this table, so rows left by another test would spoil the count
    // below.
    runScript("delete from dbo.pag_agregado");
    novo();
    // The driver and the vehicle from novo() are replaced, since the pay record depends on a
    // contracted driver.
    define("CPF_MOTORISTA", "11144477735");
    define("PLACA", "KVT2B34");
    ASSERT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "1"), "");
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    const ChaveRomaneio chave = romaneio->ChaveGravada;
    EXPECT_EQ(conta("select count(*) from dbo.pag_agregado"), 0) << "a manifest in transit has no pay";
    romaneio->Abre(chave.grupo, chave.numero);
    chegada();
    EXPECT_EQ(liquida(), "");
    // Puts the pay record into one text. L is its status, 100 the distance from 1000 to 1100 with
    // trailing zeros removed by trim_scale, and 1 the single operation done. The total is only
    // required to be positive, so a change of the rates does not break the test.
    EXPECT_EQ(valor("select status || '/' || trim_scale(km_rodado_rol)::text || '/' || op_real || '/' || "
                    "(vl_total > 0)::text from dbo.pag_agregado where cod_grupo_empresa_romaneio = :g and cod_romaneio = :n "
                    "and cpf_motorista = '11144477735'",
                    {chave.grupo, chave.numero}).toString(),
              "L/100/1/true");
}

TEST_F(RomaneioTest, UnconfirmedLiquidationKeepsTypedDataAndTheHandheldFlag)
{
    const ChaveRomaneio chave = gravado();
    // Sets the flag on item 2, which the test does not otherwise touch, to see whether the save
    // overwrites a column the user never typed in.
    runScript("update dbo.romaneioitem set baixa_wap = true where num_doc = '2'");
    romaneio->Abre(chave.grupo, chave.numero);
    define("DT_CHEGADA", QDateTime::currentDateTime());
    defineItem(1, "NOME_RECEBEDOR", "JOAO");  // typed, no code yet
    // The No leads to a plain save: the call succeeds and the typed receiver is stored, but the
    // manifest stays in transit and the notes keep their status. The odometer was left out here
    // and does not stop it.
    EXPECT_EQ(liquida({false}), "");
    EXPECT_EQ(rolStatus(chave), "L");
    EXPECT_EQ(valor("select nome_recebedor from dbo.romaneioitem where num_doc = '1'").toString(), "JOAO");
    EXPECT_TRUE(valor("select baixa_wap from dbo.romaneioitem where num_doc = '2'").toBool());
    EXPECT_EQ(ndStatus(1), "R");
}

TEST_F(RomaneioTest, ItemSaveErrorRollsBackAndIsLoggedAfterwards)
{
    const ChaveRomaneio chave = gravado();
    // The trigger refuses just the update that marks the item of note 1 as done, and lets the
    // other item pass. It is created after the manifest is stored and acts on updates only.
    runScript("create function dbo.falha_item() returns trigger language plpgsql as $$ begin "
              "if new.num_doc = '1' and new.realizada = 'S' then raise exception 'Item recusado pelo banco.'; end if; "
              "return new; end $$;"
              "create trigger falha_item before update on dbo.romaneioitem for each row execute function dbo.falha_item()");
    romaneio->Abre(chave.grupo, chave.numero);
    chegada();
    EXPECT_EQ(liquida(), "Item recusado pelo banco.");
    // Removed right after the call and before the remaining checks. The trigger goes first because
    // it depends on the function.
    runScript("drop trigger falha_item on dbo.romaneioitem; drop function dbo.falha_item()");
    EXPECT_EQ(rolStatus(chave), "L");
    EXPECT_EQ(ndStatus(2), "R") << "the other item's save was rolled back with the rest";
    // The log row is present although the save was rolled back, so it cannot have been part of the
    // same transaction. An entry written inside it would have vanished with the error it
    // describes.
    EXPECT_EQ(conta("select count(*) from dbo.romaneio_erro_liquidacao where num_item = 1 and msg_erro like 'Item recusado%'"), 1)
        << "the log names the item that failed, not the last one";
}

// One save holding a move-off, a refused item and a new item on the document just freed: the
// refused item takes no number, and the document ends on the new item.
TEST_F(RomaneioTest, ASaveOfManyItemsNumbersTheAcceptedOnesAndFreesBeforeItLinks)
{
    const ChaveRomaneio chave = gravado();
    // Places the BHZ note on a manifest of group 2 that is in transit, with note and item pointing
    // at each other. That makes the second entry of the batch one that must be refused.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status) values (2, 990, 'L');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
              "  tipo_doc, sigla_origem, remanejar) values (2, 990, 1, 2, '1', 'E', 'BHZ', 'N');"
              "update dbo.nota_despacho set status = 'R', ext_sig_empresa_romaneio_distr = 2, ext_cod_romaneio_distr = 990, "
              "  ext_cod_romaneio_distr_item = 1 where cod_grupoempresa = 2 and numero_nd = 1");
    // The fields common to all the entries. The two arg() calls fill in the group and the number
    // here; the finished text is then put into each entry below, since arg() replaces all
    // occurrences of its marker.
    const QString comum = QStringLiteral("\"cod_grp_emp_origem\": %1, \"numero_seq\": %2, \"tipo_doc\": \"E\", "
                                         "\"status_romaneio\": \"L\"")
                              .arg(chave.grupo)
                              .arg(chave.numero);
    const QString itens =
        QStringLiteral("[{\"tipo\": \"A\", \"num_item\": 2, \"cod_grupoempresa_doc\": 1, \"num_doc\": \"2\", "
                       "\"sigla_origem\": \"SAO\", \"remanejar\": \"S\", %1},"
                       " {\"tipo\": \"I\", \"cod_grupoempresa_doc\": 2, \"num_doc\": \"1\", \"sigla_origem\": \"BHZ\", %1},"
                       " {\"tipo\": \"I\", \"cod_grupoempresa_doc\": 1, \"num_doc\": \"2\", \"sigla_origem\": \"SAO\", %1}]")
            .arg(comum);
    // Each entry returns its position, its item number and a message, with a dash where there is
    // no number. Entry 1 is item 2 moved off, entry 2 is refused, and entry 3 becomes item 3: had
    // the refused one used up a number, it would be 4.
    EXPECT_EQ(valor("select string_agg(ordem || ':' || coalesce(retornanumitem::text, '-') || ':' || retmsg, '|' "
                    "order by ordem) from dbo.stored_iae_romaneioitem_lote(cast(:itens as jsonb))",
                    {itens})
                  .toString(),
              "1:2:|2:-:Remessa 1 alocada no ROL 2-990 não liquidado.|3:3:");
    // The note is moved off and put on again in the same batch. If the freeing came after the
    // linking, the note would end up free instead of at R on item 3.
    EXPECT_EQ(valor("select ext_cod_romaneio_distr_item || status from dbo.nota_despacho "
                    "where cod_grupoempresa = 1 and numero_nd = 2").toString(),
              "3R");
    // Item 2 stays stored with its move-off flag next to the new item 3, although both carry the
    // same note.
    EXPECT_EQ(valor("select string_agg(num_item || remanejar, ',' order by num_item) from dbo.romaneioitem "
                    "where numero_seq = :n", {chave.numero}).toString(),
              "1N,2S,3N");
}

// A note sent twice in one save goes on one item: the second is refused.
TEST_F(RomaneioTest, ANoteSentTwiceInOneSaveTakesOneItem)
{
    const ChaveRomaneio chave = gravado();
    // The two arg() calls fill the group and the manifest number and leave the third marker open;
    // the next statement puts the note number there. This local text hides the fixture's item()
    // helper within the test.
    const QString item = QStringLiteral("{\"tipo\": \"I\", \"cod_grp_emp_origem\": %1, \"numero_seq\": %2, \"tipo_doc\": \"E\", "
                                        "\"status_romaneio\": \"L\", \"cod_grupoempresa_doc\": 1, \"num_doc\": \"%3\", "
                                        "\"sigla_origem\": \"SAO\"}")
                             .arg(chave.grupo)
                             .arg(chave.numero);
    const QString itens = QLatin1Char('[') + item.arg(2) + QLatin1Char(',') + item.arg(2) + QLatin1Char(']');
    const QString daNota = QStringLiteral("select count(*) from dbo.romaneioitem where numero_seq = %1 and num_doc = '2'")
                               .arg(chave.numero);
    // Note 2 is already on this manifest from gravado(), so the starting count is not zero.
    const int antes = conta(daNota);
    // The answer to the first entry is cut off before the comparison, because the test makes no
    // demand on it. Only the second entry has to be refused, with the note named in the message.
    EXPECT_EQ(valor("select string_agg(ordem || ':' || coalesce(retornanumitem::text, '-') || ':' || retmsg, '|' "
                    "order by ordem) from dbo.stored_iae_romaneioitem_lote(cast(:itens as jsonb))",
                    {itens})
                  .toString()
                  .section(QLatin1Char('|'), 1),
              "2:-:A Remessa 2 já está em outro item deste romaneio.");
    // Allows for both outcomes of the first entry: the count may stay or grow by one, but two
    // identical entries must not add two items.
    EXPECT_LE(conta(daNota), antes + 1);
}

TEST_F(RomaneioTest, UnregisteredConsignmentIsCheckedAgainstTheNoteUnlessTheBranchAllowsIt)
{
    // ND 555 went on an earlier, finished manifest before it was registered: typed in again.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, status) "
              "values (1, 500, 'KVT1A23', '52998224725', 'E');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "sigla_origem, qtde, codigo_ocorr, dt_emissao) values (1, 500, 1, 1, '555', 'E', 'SAO', 9, '50', localtimestamp)");
    novo();
    // The allocation of an unregistered note asks a question. The Yes is queued explicitly to show
    // that the result depends on it.
    respostas = {true};
    EXPECT_EQ(aloca(TipoRemessa::NotaDespacho, "SAO", "555"), "");
    // With no registered note to read, the row is marked as such and its quantity of 9 comes from
    // the item on the finished manifest 500.
    EXPECT_EQ(item(1, "REMESSA_CADASTRADA"), "N");
    EXPECT_EQ(item(1, "QTDE"), "9");
    ASSERT_TRUE(romaneio->GravarClick());
    // Now the note is registered, with 3 volumes against the 9 on the manifest. The liquidation
    // compares the two and refuses.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, quant_tot_volume, cif_fob, "
              "avista, data_emissao) values (1, 555, 'SAO', 'L', 3, 'C', 'N', greatest(localtimestamp(0) - interval '2 hours', current_date::timestamp))");
    chegada();
    const QString volumes = liquida();
    EXPECT_EQ(volumes, QString::fromUtf8("ATENÇÃO !!!\rA QUANTIDADE DE VOLUMES INFORMADA NO ROL NÃO CONFERE.\rFAVOR VERIFICAR..."));
    // The flag belongs to the branch, group 1. With it the same mismatch of 9 and 3 no longer
    // stops the liquidation.
    runScript("insert into dbo.grupoempresa_rol (cod_grupoempresa, liquida_rol_remessa_nao_cadastrada) values (1, true)");
    romaneio->Abre(romaneio->ChaveGravada.grupo, romaneio->ChaveGravada.numero);
    chegada();
    EXPECT_EQ(liquida(), "");
    // The set-up resets notes but does not delete any, so this one would otherwise remain for the
    // tests that follow.
    runScript("delete from dbo.nota_despacho where numero_nd = 555");
}

TEST_F(RomaneioTest, OccurrencePrintFindsTheRecordOfTheDocument)
{
    const ChaveRomaneio chave = gravado();
    QList<int> impressos;
    // Group and number are packed into one figure so that a single list shows which record was
    // printed: group 2 with number 900 gives 2900.
    romaneio->Tela.imprimeOcorrencia = [&](int grupo, int numero) {
        impressos << grupo * 1000 + numero;
        return true;
    };
    // The print looks at items marked as not done. Item 2 is left without that mark and serves as
    // the counter-example below.
    runScript("update dbo.romaneioitem set realizada = 'N' where num_doc = '1'");
    romaneio->ImprimeOcorrenciaItem(chave.grupo, chave.numero, true, 1);
    EXPECT_EQ(mensagens.last(), "Ocorrência não Localizada!");
    // The occurrence record belongs to group 2 and has its own number, so it cannot be found by
    // the key of the manifest. What links them is the document, by branch, number and kind.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (2, 900, 'O', 'L');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc) "
              "values (2, 900, 1, 1, '1', 'E')");
    romaneio->ImprimeOcorrenciaItem(chave.grupo, chave.numero, true, 1);
    EXPECT_EQ(impressos, QList<int>{2900});
    romaneio->ImprimeOcorrenciaItem(chave.grupo, chave.numero, true, 2);  // not 'N': nothing
    runScript("update dbo.romaneio set status = 'E' where numero_seq = 900");
    romaneio->ImprimeOcorrenciaItem(chave.grupo, chave.numero, true, 1);
    // This count covers two calls: the one for item 2, which is not marked, and the one after the
    // record was closed.
    EXPECT_EQ(impressos.size(), 1) << "a closed record is not printed";

    // An AWB's record, of another group, keeps the origin airport in SIGLA_ORIGEM, the carrier in DOC_INF.
    runScript("insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "sigla_origem, doc_inf, realizada) values (1, 1, 3, 1, '95700054321', 'A', 'CAN', 'CAN95700054321', 'N');"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (3, 901, 'O', 'X');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "sigla_origem, doc_inf) values (3, 901, 1, 1, '95700054321', 'A', 'CNF', 'CAN95700054321')");
    // Item 3 was inserted under the fixed key 1-1, which is right because the emptied counter
    // gives the first manifest number 1. The two rows differ in SIGLA_ORIGEM, so a match on that
    // column would find nothing.
    romaneio->ImprimeOcorrenciaItem(chave.grupo, chave.numero, true, 3);
    EXPECT_EQ(impressos, (QList<int>{2900, 3901}));
}

}  // namespace
