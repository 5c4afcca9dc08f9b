// The internal distribution protocols of a pouch, as the database keeps them: the protocols of a
// pouch not received, an item joining a protocol or opening one, a lost item, and the receipt or
// refusal of one document or a whole protocol.
#include <gtest/gtest.h>

#include "platform/db/Dataset.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

// Pouch SAO/10 not received, three items; pouch SAO/11 already received.
const char* const kMalotesParaProtocolo = R"sql(
delete from dbo.malote_agentes where sig_origem = 'SAO' and sequencia in (10, 11);
insert into dbo.malote_agentes (sig_origem, sequencia, status_doc) values ('SAO', 10, 'L'), ('SAO', 11, 'E');
insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc) values
  ('SAO', 10, 1, 'SAO', '8101'), ('SAO', 10, 2, 'SAO', '8102'), ('SAO', 10, 3, 'SAO', '8103'),
  ('SAO', 11, 1, 'SAO', '8201');
)sql";

class ProtocoloMaloteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(QString::fromUtf8(kMalotesParaProtocolo));
    }
    // The origin goes in as 'sao' while the rows hold 'SAO', so each call also depends on the
    // database matching it without regard to case. A null item stands for the whole pouch, and a
    // null or 0 protocol opens a new one. A refusal surfaces as a DbError.
    QVariant protocola(const char* tipo, int malote, const QVariant& item, const QVariant& protocolo)
    {
        korv::db::Dataset chamada(&main(), QStringLiteral("select ret_sequencia from dbo.stored_iae_malote_protocolo("
                                                          "'S1', :t, 'sao', :m, :i, 'MARIA / ARQUIVO', :p)"));
        // The values follow the order of the names in the SQL: t, m, i, p.
        chamada.setParamValues({QLatin1String(tipo), malote, item, protocolo});
        chamada.open();
        return chamada.field(0).value();
    }
    // Item 0 with pouch 0 addresses the whole protocol. The answer is 1 when something was
    // received or refused and 0 when nothing matched; a status the database does not accept raises
    // DbError.
    int recebe(const QVariant& protocolo, const char* status, int item, int malote)
    {
        // The two-string arg fills %1 and %2 in one pass; each later arg then fills the lowest
        // marker left, so the item lands in %3 and the pouch in %4.
        return main().queryValue(QStringLiteral("select retorno from dbo.stored_receber_doctos_protocolo('S1', %1, '%2', %3, %4)")
                                     .arg(protocolo.toString(), QLatin1String(status))
                                     .arg(item)
                                     .arg(malote))
            .toInt();
    }
    // "item:status:protocol-or-dash" of pouch SAO/10, by item.
    QString itens()
    {
        // Without the coalesce, an item with no protocol would turn its whole concatenated text
        // into null.
        korv::db::Dataset linhas(&main(), QStringLiteral("select item || ':' || status_malote_item || ':' || coalesce(seq_prot::text, '-') "
                                                         "from dbo.malote_agentes_item where sig_origem = 'SAO' and sequencia = 10 order by item"));
        QStringList valores;
        for (linhas.open(); !linhas.eof(); linhas.next())
            valores << linhas.field(0).asString();
        return valores.join(QLatin1Char(','));
    }
};

TEST_F(ProtocoloMaloteTest, PouchNotReceivedGetsOneProtocolAndBecomesReceived)
{
    // Item 3 is marked lost before the pouch gets its protocol, so the next call must pass over it
    // and leave it at Z with no protocol.
    protocola("Z", 10, 3, QVariant());
    const QVariant protocolo = protocola("I", 10, QVariant(), QVariant());
    // The test stops here on null, because the protocol's text is pasted into the expected strings
    // and the SQL below.
    ASSERT_FALSE(protocolo.isNull());
    const QString p = protocolo.toString();
    EXPECT_EQ(itens(), QStringLiteral("1:A:%1,2:A:%1,3:Z:-").arg(p)) << "the lost item stays out";
    EXPECT_EQ(main().queryValue("select status_doc from dbo.malote_agentes where sig_origem = 'SAO' and sequencia = 10").toString(),
              QStringLiteral("E"));
    // The expected user comes from usuario_carimbo in the same session, so the check does not
    // depend on a fixed user name.
    EXPECT_EQ(main().queryValue(QStringLiteral("select receptor || '/' || usuario from dbo.malote_protocolo where seq_prot = %1").arg(p)).toString(),
              QStringLiteral("MARIA / ARQUIVO/") + main().queryValue("select dbo.usuario_carimbo(null)").toString());

    // Pouch 10 is refused only because the call above has already received it, so these cases must
    // come after it. Pouch 11 starts as E in the script, and 99 is not in it.
    struct Caso {
        const char* nome;
        int malote;
        const char* erro;
    } recusas[] = {{"received already", 10, "Malote já recebido!"},
                   {"received before", 11, "Malote já recebido!"},
                   {"unknown pouch", 99, "Malote não Localizado!"}};
    for (const Caso& caso : recusas) {
        // A try block replaces EXPECT_THROW because the message matters too; a call that does not
        // throw is recorded and the loop goes on.
        try {
            protocola("I", caso.malote, QVariant(), QVariant());
            ADD_FAILURE() << caso.nome;
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QString::fromUtf8(caso.erro))) << caso.nome << ": " << erro.what();
        }
    }
}

TEST_F(ProtocoloMaloteTest, ItemsJoinAProtocolAndAreReceivedOrRefused)
{
    // Protocol 0 opens a new protocol, just as null does for item 3 below.
    const QVariant primeiro = protocola("I", 10, 1, 0);
    EXPECT_EQ(protocola("I", 10, 2, primeiro), primeiro) << "joins the protocol given";
    const QVariant outro = protocola("I", 10, 3, QVariant());
    EXPECT_NE(outro, primeiro) << "a new protocol when none is given";
    const QString p = primeiro.toString(), q = outro.toString();
    EXPECT_EQ(itens(), QStringLiteral("1:A:%1,2:A:%1,3:A:%2").arg(p, q));
    EXPECT_THROW(protocola("I", 10, 9, 0), korv::db::DbError) << "an item not in the pouch";
    EXPECT_THROW(protocola("I", 10, 1, 987654), korv::db::DbError) << "an unknown protocol";

    EXPECT_EQ(recebe(primeiro, "E", 2, 10), 1);
    EXPECT_EQ(itens(), QStringLiteral("1:A:%1,2:E:%1,3:A:%2").arg(p, q)) << "one document of the protocol";
    // The refusal covers items 1 and 2, so item 2 goes back from E to L although it was received
    // just before; item 3 belongs to the other protocol and stays at A.
    EXPECT_EQ(recebe(primeiro, "L", 0, 0), 1);
    EXPECT_EQ(itens(), QStringLiteral("1:L:%1,2:L:%1,3:A:%2").arg(p, q)) << "the whole protocol refused";
    // Refusing must also leave no receipt date behind on item 2. This has to be checked before the
    // other protocol is received, which dates item 3.
    EXPECT_EQ(main().queryValue("select count(*) from dbo.malote_agentes_item where sequencia = 10 and dt_recebimento is not null").toInt(), 0);
    EXPECT_EQ(recebe(outro, "E", 0, 0), 1);
    EXPECT_EQ(recebe(987654, "E", 0, 0), 0) << "nothing to receive";
    // Item 3 is in pouch 10 but under the other protocol, so the pair matches no row and the
    // answer is 0, not an error.
    EXPECT_EQ(recebe(primeiro, "E", 3, 10), 0) << "an item of another protocol";
    EXPECT_THROW(recebe(primeiro, "X", 0, 0), korv::db::DbError);
    EXPECT_EQ(main().queryValue("select count(*) from dbo.malote_agentes_item where sequencia = 10 and item = 3 "
                                "and usuario_recebimento is not null and dt_recebimento is not null").toInt(),
              1);
}

}  // namespace
