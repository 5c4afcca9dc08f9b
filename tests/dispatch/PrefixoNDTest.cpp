// The steps of a confirmed service: the number prefix chosen in the real prefix dialog, and the
// warning about notes that may duplicate the one being entered.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPrefixoND.h"
#include "dispatch/telas/USelPrefixo.h"
#include "forms/UListaGeral.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;
using korv::db::Dataset;

// Gives each test a fresh hidden note whose prefix question goes to the real dialog. Service 9001
// has the prefixes 3 and 12, both of group 2, and the tests use 9002 as a service without
// prefixes. The tests set fields on the note's dataset and then call the free functions that read
// and change it.
class PrefixoServicoNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The script runs before every test, so both inserts must accept rows that are already
        // there.
        runScript("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values "
                  "(3, 'EXPRESSO BH', 2), (12, 'CONTRATO BH', 2) on conflict do nothing;"
                  "insert into dbo.prefixo_servico (id_prefixo, id_servico) values (3, 9001), (12, 9001) "
                  "on conflict do nothing");
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        // EscolhePrefixoND asks through this callback, so it must be set before a test reaches a
        // service that has prefixes. It gets the entries as text and passes them on to the dialog.
        nd->TelaPrefixo.escolhePrefixo = [](const QStringList& entradas) { return EscolhePrefixoNaTela(nullptr, entradas); };
    }
    Dataset& cab() { return *nd->Qry_NotaDespacho; }
    void define(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    QString campo(const char* nome) { return cab().fieldByName(QLatin1String(nome)).asString(); }
    // The note takes the payer, sender, recipient, day and service of the first stored note that
    // has both parties; the stored note's issue (invalid when there is none).
    QDateTime comoNotaGuardada()
    {
        // The column order here must match campos below, because values are copied by position. A
        // null status counts as 'L', so only notes marked 'C' are passed over, and the ordering
        // makes the pick repeatable.
        Dataset existente(
            &main(),
            QStringLiteral("select cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, "
                           "data_emissao, ext_id_servico from dbo.nota_despacho "
                           "where rem_cod_cnpj_cpf is not null and dest_cod_cnpj_cpf is not null and "
                           "coalesce(status, 'L') <> 'C' order by cod_grupoempresa, numero_nd limit 1"));
        existente.open();
        if (existente.isEmpty())
            return {};
        const char* campos[] = {"CIF_FOB",          "REM_COD_CNPJ_CPF", "DEST_COD_CNPJ_CPF",
                                "TER_COD_CNPJ_CPF", "DATA_EMISSAO",     "EXT_ID_SERVICO"};
        for (int i = 0; i < 6; ++i)
            cab().fieldByName(QLatin1String(campos[i])).setValue(existente.field(i).value());
        // Field 4 is data_emissao, the fifth column of the select.
        return existente.field(4).asDateTime();
    }
    std::unique_ptr<TNotaDespacho> nd;
};

// A prefixed number is the prefix times 100,000,000 plus the last eight digits of the typed
// number. Prefix 3 on 15 gives 300000015. Prefix 12 on 123456789 drops the leading 1 and gives
// 1223456789. Choosing a prefix also moves the note to the prefix's group, while entry 0 leaves
// group and number alone.
TEST_F(PrefixoServicoNDTest, PrefixoEscolhidoNoDialogoMudaGrupoENumero)
{
    struct Caso {
        const char* nome;
        // Kept in 64 bits because a prefix of 22 or more would pass the 32-bit limit of
        // 2147483647.
        qint64 numero;
        const char* entrada;  // the entry the clerk selects
        bool pelaCaixaDeFechar;
        // Held as text because campo() reads the group back as a string.
        const char* grupo;
        qint64 esperado;
        int idPrefixo;
    };
    const Caso casos[] = {
        {"prefixo 3 no número 15", 15, "EXPRESSO BH - 3", false, "2", 300000015, 3},
        {"nenhum mantém a nota", 15, "Nenhum - 0", false, "1", 15, 0},
        {"fechado pela caixa aplica o selecionado", 15, "EXPRESSO BH - 3", true, "2", 300000015, 3},
        {"número de nove dígitos guarda os últimos oito", 123456789, "CONTRATO BH - 12", false, "2",
         1200000000LL + 23456789, 12},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one note, so the fields a choice overwrites are set again each time.
        // IdPrefixoND is left as it was: the second case follows one that stored 3, so its
        // expected 0 shows that "Nenhum" clears it.
        define("COD_GRUPOEMPRESA", 1);
        define("NUMERO_ND", caso.numero);
        define("EXT_ID_SERVICO", 9001);
        QStringList oferecidas;
        // The answer is registered before the call because the dialog is modal and the test gets
        // control back only once it has closed. The list of entries is captured by reference and
        // read after that.
        hook.answerDialog(QStringLiteral("FSelPrefixo"), [&oferecidas, caso](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFSelPrefixo&>(janela);
            for (int i = 0; i < dialogo.cbPrefixo->count(); ++i)
                oferecidas << dialogo.cbPrefixo->itemText(i);
            dialogo.cbPrefixo->setCurrentIndex(dialogo.cbPrefixo->findText(QLatin1String(caso.entrada)));
            // Closing the window is not a cancel: the third case expects the selected prefix to be
            // applied just as with OK.
            if (caso.pelaCaixaDeFechar)
                dialogo.close();
            else
                user::click(dialogo.btnOK);
            return dialogo.result();
        });
        EXPECT_TRUE(EscolhePrefixoND(*nd));
        // "Nenhum - 0" leads and the prefixes follow by number, not by name, since CONTRATO would
        // otherwise stand before EXPRESSO.
        EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("Nenhum - 0"), QStringLiteral("EXPRESSO BH - 3"),
                                           QStringLiteral("CONTRATO BH - 12")}));
        EXPECT_EQ(campo("COD_GRUPOEMPRESA"), QLatin1String(caso.grupo));
        EXPECT_EQ(cab().fieldByName(QStringLiteral("NUMERO_ND")).value().toLongLong(), caso.esperado);
        EXPECT_EQ(nd->Gravacao.IdPrefixoND, caso.idPrefixo);
    }
}

// A number of a prefix's series is stored, checked against the prefixes of the note's group and
// found again by the quick search's procedure and by the lookup's prefix filter.
TEST_F(PrefixoServicoNDTest, NumeroPrefixadoGravadoConferidoEEncontrado)
{
    // Returns the stored number or the refusal as text, so one column of the table can hold either
    // outcome. jsonb_build_object takes arguments of any type, which is why the bound values are
    // cast.
    const auto insere = [this](int grupo, qint64 numero) -> QString {
        try {
            return valor(QStringLiteral("select retornanumero_nd::text from dbo.stored_iae_nota_despacho('I', "
                                        "jsonb_build_object('cod_grupoempresa', cast(:g as integer), 'cif_fob', 'C', 'numero_nd', cast(:n as bigint)))"),
                         {grupo, numero})
                .toString();
        } catch (const korv::db::DbError& erro) {
            return erro.userMessage();
        }
    };
    struct Caso {
        const char* nome;
        int grupo;
        qint64 numero;
        const char* resposta;  // the number stored, or the start of the refusal
    };
    // The part above the last eight digits is looked up among the prefixes of the note's group.
    // 300000016 fails in group 1 because prefix 3 belongs to group 2, and 500000001 fails because
    // there is no prefix 5. 300000000 has a valid prefix but zero behind it, so it gets the same
    // short message as a plain 0.
    const Caso casos[] = {
        {"prefixo 3 do grupo 2", 2, 300000015, "300000015"},
        {"prefixo 12 do grupo 2", 2, 1223456789, "1223456789"},
        {"oito dígitos sem prefixo", 2, 99999998, "99999998"},
        {"prefixo de outro grupo", 1, 300000016, "O número da ND deve ter de 1 a 8 dígitos, ou ser de um prefixo do grupo"},
        {"prefixo que não existe", 2, 500000001, "O número da ND deve ter de 1 a 8 dígitos, ou ser de um prefixo do grupo"},
        {"série sem número", 2, 300000000, "O número da ND deve ter de 1 a 8 dígitos."},
        {"zero", 2, 0, "O número da ND deve ter de 1 a 8 dígitos."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString resposta = insere(caso.grupo, caso.numero);
        EXPECT_TRUE(resposta.startsWith(QString::fromUtf8(caso.resposta))) << resposta.toStdString();
    }

    EXPECT_EQ(valor(QStringLiteral("select retorna || numero_nd from dbo.stored_fk_nota_despacho(2, 300000015)")).toString(),
              QStringLiteral("SIM300000015"));
    // Joins all matches into one string, so an exact comparison also proves that nothing else was
    // found. The unprefixed 99999998 of the same group must not appear under either prefix.
    const auto pesquisa = [this](const QVariant& prefixo) {
        return valor(QStringLiteral("select string_agg(numero_nd::text, ',' order by numero_nd) from "
                                    "dbo.stored_pesquisa_complexa_nd(2, null, null, null, null, null, null, 0, :p)"),
                     {prefixo})
            .toString();
    };
    EXPECT_EQ(pesquisa(3), QStringLiteral("300000015"));
    EXPECT_EQ(pesquisa(12), QStringLiteral("1223456789"));
}

TEST_F(PrefixoServicoNDTest, SemPrefixosNadaPerguntaESemNumeroParaAConfirmacao)
{
    define("NUMERO_ND", 15);
    define("EXT_ID_SERVICO", 9002);
    EXPECT_TRUE(EscolhePrefixoND(*nd));
    // Checked before the second half of the test, which does open a dialog.
    EXPECT_TRUE(hook.shown().empty()) << "a service without prefixes shows no dialog";

    cab().fieldByName(QStringLiteral("NUMERO_ND")).clear();
    define("EXT_ID_SERVICO", 9001);
    hook.answerDialog(QStringLiteral("FSelPrefixo"), [](QWidget& janela) {
        user::click(dynamic_cast<TFSelPrefixo&>(janela).btnOK);
        return QDialog::Accepted;
    });
    // Accepting the dialog is not enough: without a number there is nothing to prefix, so the
    // function warns and returns false.
    EXPECT_FALSE(EscolhePrefixoND(*nd));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe o Número da ND!")});
}

TEST_F(PrefixoServicoNDTest, DuplicidadeListadaAoInserirEGuardadaEmModoSilencioso)
{
    // A note like a stored one: same payer, sender, recipient, day and service.
    ASSERT_TRUE(comoNotaGuardada().isValid());
    QString mensagem;
    int linhas = 0;
    // The list window works on the caller's dataset through a pointer. execModal returns only when
    // the window is closed, so the rows are read while VerificaDuplicidadeServicoND is still
    // running.
    nd->TelaPrefixo.listaDuplicidade = [](const QString& texto, Dataset& duplicadas) {
        TFListaGeral::CriaListaGeral(nullptr, texto, &duplicadas)->execModal();
    };
    hook.answerDialog(QStringLiteral("FListaGeral"), [&](QWidget& janela) {
        auto& lista = dynamic_cast<TFListaGeral&>(janela);
        // Text and row count are copied out while the window is open and checked after the call.
        mensagem = lista.pnMsg->text();
        linhas = lista.DBGrid1->model()->rowCount();
        user::click(lista.BtnOk);
        return lista.result();
    });
    VerificaDuplicidadeServicoND(*nd);
    EXPECT_EQ(mensagem, QStringLiteral("Por favor, verifique possível duplicidade de emissão..."));
    EXPECT_GE(linhas, 1);

    ModoSilencioso = true;
    // Emptied first, so that the text checked below can only come from this call.
    UltimaMensagemSilenciada.clear();
    VerificaDuplicidadeServicoND(*nd);
    // The switch is global, so it is turned off again before later tests expect windows.
    ModoSilencioso = false;
    EXPECT_TRUE(UltimaMensagemSilenciada.startsWith(QStringLiteral("Por favor, verifique possível duplicidade de emissão [ND: ")))
        << UltimaMensagemSilenciada.toStdString();
}

// A hidden note's driver that puts the look-up off gets what answers the kept message: the
// message with the note's key while a duplicate stands, nothing once there is none.
TEST_F(PrefixoServicoNDTest, DuplicidadeAdiadaResponderaAMensagemGuardada)
{
    const QDateTime emissao = comoNotaGuardada();
    ASSERT_TRUE(emissao.isValid());
    // The key is group, hyphen, number: note 15 of group 1 reads 1-15.
    const QString chave = cab().fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() +
                          QLatin1Char('-') + cab().fieldByName(QStringLiteral("NUMERO_ND")).asString();
    std::function<QString()> adiada;
    // Only stores the function. The look-up waits until the test calls it.
    nd->TelaPrefixo.adiaDuplicidade = [&](std::function<QString()> mensagem) {
        adiada = std::move(mensagem);
    };
    const struct {
        const char* caso;
        int diasDepois;
        QString mensagem;
    } casos[] = {
        {"same day", 0,
         QStringLiteral("Por favor, verifique possível duplicidade de emissão [ND: %1]...").arg(chave)},
        {"next day", 1, QString()}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        cab().fieldByName(QStringLiteral("DATA_EMISSAO")).setValue(emissao.addDays(caso.diasDepois));
        // A marker text, which must still be there after the check because a postponed look-up
        // writes no message.
        UltimaMensagemSilenciada = QStringLiteral("anterior");
        // Emptied for each case, so the assertion below proves that this check handed over a new
        // function.
        adiada = nullptr;
        const quint64 antes = main().roundTrips();
        VerificaDuplicidadeServicoND(*nd);
        EXPECT_EQ(main().roundTrips(), antes) << "nothing asked at the check";
        EXPECT_EQ(UltimaMensagemSilenciada, QStringLiteral("anterior"));
        ASSERT_TRUE(adiada);
        // The query runs here, against the note as it now stands. Moving the issue one day on is
        // enough to end the duplicate and give an empty text.
        EXPECT_EQ(adiada(), caso.mensagem);
    }
}

}  // namespace
