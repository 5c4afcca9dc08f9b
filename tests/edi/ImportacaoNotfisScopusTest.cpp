// The Scopus NOTFIS import run against the test database: one note per block with its NFs and
// their totals, the Scopus tariff groups and locality, the Manaus charge, a block of an
// unregistered payer passed over, and a cancel that writes nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "edi/UImportacaoNotfisScopus.h"
#include "tests/db/DbTestSupport.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Decoded as UTF-8 so that accented literals, such as the "não cadastrado" of the expected log,
// compare equal to the texts the import produces.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// The SQL of the fixture and of the last count repeats this number as a literal, so a change here
// has to be made there too, or the file would name a shipper without a client row.
const QString kExpedidor = S("67222333000100");

// Builds the "312" line that opens a block in these tests; the "313" lines after it belong to this
// consignee until the next "312".
QString Destinatario(const QString& cidade, const QString& uf = S("SP"))
{
    return Linha({{1, S("312")}, {4, S("LOJA SCOPUS")}, {44, S("07111222000133")}, {73, S("RUA A 10")},
                  {133, cidade}, {168, S("01310100")}, {186, uf}});
}

// An air NF (table "2"); `tabela` "1" makes it a road one.
QString Nota(const QString& numero, const QString& valor, const QString& peso, const QString& tabela = S("2"),
             const QString& expressa = S(" "))
{
    // Value, weight and volumes carry two implied decimals: "10000" is 100.00, "0001250" is 12.50
    // and "0000300" is 3 volumes. The first note of the block test adds 100.00 + 200.50 = 300.50
    // and 12.50 + 2.50 = 15.00.
    return Linha({{1, S("313")}, {26, tabela}, {29, S("C")}, {30, S("1")}, {33, numero}, {41, S("15032026")},
                  {79, S("0000300")}, {86, valor}, {101, peso}, {152, expressa}});
}

class ImportacaoNotfisScopusTest : public korvtest::DbTest {
protected:
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        // The cities go in before the client, whose city code is a scalar subquery on 'CAPITAL
        // SCOPUS'. MANAUS is inserted only when absent, as the database may already have it.
        runAsAdmin(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao, redespacho) values "
            " ('CAPITAL SCOPUS', 'SP', 'C', 'N'), ('INTERIOR SCOPUS', 'SP', 'I', 'S');"
            "insert into dbo.cidade (descricao, sig_estado, localizacao) select 'MANAUS', 'AM', 'C' "
            " where not exists (select 1 from dbo.cidade where descricao = 'MANAUS');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select '67222333000100', 'EXPEDIDOR SCOPUS', 'RUA UM 1', '01001000', "
            " (select codigo from dbo.cidade where descricao = 'CAPITAL SCOPUS');"));
    }

    void SetUp() override
    {
        DbTest::SetUp();
        // The tests import the same shipper again and again; NFs left on an earlier note would be
        // reported as repeated instead of making a new one.
        runAsAdmin(S("delete from dbo.nota_despacho where rem_cod_cnpj_cpf = '67222333000100'"));
    }

    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // Latin-1 gives one byte per character, which keeps the fixed columns in place even with
        // accents. The file is closed when `f` goes out of scope, before the caller imports it.
        f.write((QStringList{S("000"), Linha({{1, S("311")}, {4, kExpedidor}})} + linhas).join(S("\r\n")).toLatin1());
        return caminho;
    }

    // Each call makes a new run, but `log` and `mensagens` belong to the fixture and go on
    // growing, so a test clears them or reads the last entry. Group 1 is the group the queries
    // look in.
    bool importa(const QString& caminho, const QString& numero, const QString& transportadora = {},
                 const std::atomic<bool>* cancelar = nullptr)
    {
        TSaidaImportacaoNotfis saida;
        saida.log = [this](const QString& linha) { log << linha; };
        saida.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        TContextoImportacaoNotfis contexto;
        contexto.grupo = 1;
        contexto.usuario = S("TESTE");
        TOpcoesImportacaoNotfis opcoes;
        opcoes.numeroND = numero;
        TImportacaoNotfisScopus run(*connection, opcoes, contexto, saida, transportadora, cancelar);
        return run.Importa(caminho);
    }

    // Folds the note into one string so that a single comparison covers all its columns. concat_ws
    // drops nulls, which would shift the fields after them; the coalesce to '-' keeps the nullable
    // tariff columns in their places.
    QString nota(int numero)
    {
        return connection
            ->queryValue(S("select concat_ws('|', valor_tot_nota_fiscal::numeric(10,2), quant_tot_pesoreal::numeric(10,2), "
                           "quant_tot_pesotaxado::numeric(10,2), quant_tot_volume, dest_localizacao, sig_grupogeneralidade, "
                           "mod_generalidade, coalesce(sig_grupoaerea, '-'), coalesce(mod_aerea::text, '-'), "
                           "coalesce(sig_gruporodoviario, '-'), redespacho_calc || suframa_calc || tarifa_calc || entrega_calc, "
                           "conteudo, embalagem) from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                         {numero})
            .toString();
    }

    QStringList log;
    QStringList mensagens;
    QTemporaryDir m_pasta;
};

TEST_F(ImportacaoNotfisScopusTest, BlocksMakeNotesWithTheirTotalsAndTheScopusRules)
{
    const QString caminho = arquivo(
        S("NOTFIS_ESCALONADA.txt"),
        {Destinatario(S("Interior Scopus")), Nota(S("0000001"), S("10000"), S("0001250")),
         Nota(S("0000002"), S("20050"), S("0000250")),
         Destinatario(S("Capital Scopus")), Nota(S("0000003"), S("5000"), S("0000100"), S("1")),
         Destinatario(S("Manaus"), S("AM")), Nota(S("0000004"), S("5000"), S("0000100"), S("2"), S("S")),
         Destinatario(S("Capital Scopus")), Linha({{1, S("317")}, {4, S("PAGADOR")}, {44, S("67999999000100")}}),
         Nota(S("0000005"), S("5000"), S("0000100"))});
    ASSERT_TRUE(importa(caminho, S("830100"))) << mensagens.join(QLatin1Char('\n')).toStdString();
    // The numbers run on from the one typed, and the skipped block yields a warning in place of a
    // note while the import still returns true.
    EXPECT_EQ(log, (QStringList{S("Lendo o arquivo NOTFIS_ESCALONADA.txt"),
                                S("Linha 11: pagador 67999999000100 não cadastrado; o bloco da linha 10 não foi importado."),
                                S("830100"), S("830101"), S("830102")}));
    // Two NFs on one note, their values and weights added; an interior air note of the
    // "ESCALONADA" file; a road note; express cargo to Manaus keeps its SUFRAMA charge.
    EXPECT_EQ(nota(830100), S("300.50|15.00|15.00|6|I|CBR|2|CVL|2|-|SNSN|MAT.ELETRONICO|CX.PAPELAO"));
    // Table "1" fills the road group and leaves both air columns at '-'. The first flag is N here
    // and S on the note before, as the two cities were seeded with redespacho 'N' and 'S'.
    EXPECT_EQ(nota(830101), S("50.00|1.00|1.00|3|C|CBR|3|-|-|SCO|NNSN|MAT.ELETRONICO|CX.PAPELAO"));
    EXPECT_EQ(nota(830102), S("50.00|1.00|1.00|3|C|CBR|1|SCO|2|-|NSSN|MAT.ELETRONICO|CX.PAPELAO"));
    // The totals alone would not show that both NFs were stored as rows of their own under the
    // note.
    EXPECT_EQ(connection->queryValue(S("select count(*) from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 "
                                       "and numero_nd = 830100")).toInt(), 2);

    log.clear();
    // The same file under another starting number: its NFs are already on notes, so the run
    // succeeds, names the note that holds them and never logs 830200.
    ASSERT_TRUE(importa(caminho, S("830200")));
    EXPECT_TRUE(log.contains(S("A Nota Fiscal 0000001 consta na ND: (1) 830100")));
    EXPECT_FALSE(log.contains(S("830200")));
}

TEST_F(ImportacaoNotfisScopusTest, CancelledOrUnreadableFilesWriteNothing)
{
    // Raised before the run starts, so the import must notice it by itself and return false.
    const std::atomic<bool> cancelar{true};
    const QString caminho = arquivo(S("REMESSA.txt"), {Destinatario(S("Capital Scopus")),
                                                       Nota(S("0000011"), S("1000"), S("0000100"))});
    EXPECT_FALSE(importa(caminho, S("830300"), S("Tam"), &cancelar));
    // The first NF is well formed and only the second has an unreadable weight, "12,5". The count
    // at the end shows that the good one is not kept either.
    const QString ruim = arquivo(S("RUIM.txt"), {Destinatario(S("Capital Scopus")),
                                                 Nota(S("0000011"), S("1000"), S("0000100")),
                                                 Nota(S("0000012"), S("1000"), S("12,5"))});
    EXPECT_FALSE(importa(ruim, S("830300"), S("Tam")));
    // One message after two failed runs: the unreadable file reports its error, while the
    // cancelled run stays silent.
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_FALSE(importa(caminho, S(""), S("Tam")));
    EXPECT_EQ(mensagens.last(), S("Operação cancelada. Número da Nota despacho não digitado!"));
    // Counted by shipper and not by note number, so a note written by any of the three runs under
    // whatever number would show up.
    EXPECT_EQ(connection->queryValue(S("select count(*) from dbo.nota_despacho where rem_cod_cnpj_cpf = '67222333000100'"))
                  .toInt(),
              0);
}

}  // namespace
