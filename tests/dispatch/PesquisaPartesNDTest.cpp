// The lookups of earlier senders and recipients and of the standard boxes as a clerk drives
// them: what they list, what they hand back after OK and Cancela, what they remember.
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UIniFiles.h"
#include "dispatch/telas/UPesqSimplesDestinatario.h"
#include "dispatch/telas/UPesqSimplesRemetente.h"
#include "forms/UPesqSimplesCubagem.h"
#include "platform/ui/UserActions.h"
#include "tests/lookups/LookupsDatabase.h"

namespace {

namespace user = korv::ui::user;
using lookupstest::libera;
using lookupstest::mostra;

// Shows each lookup as a clerk would see it, types or searches, closes it by OK, a double click or
// Cancela, and then reads the global registers the caller would read. Every test starts from three
// notes and two boxes that SetUp inserts. libera() comes after each closing and before the
// registers are read, and mostra() gives a pointer that turns null once the dialog is gone. The
// filters are checked in the ini file, which only OK writes.
class PesquisaPartesNDTest : public lookupstest::LookupsDatabaseTest {
protected:
    void SetUp() override
    {
        // The base must come first, since the inserts below go through its database.
        LookupsDatabaseTest::SetUp();
        // Two notes from the same sender at the same address list it once; the third note's
        // recipient lives elsewhere.
        main().execute(QStringLiteral(
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, "
            " rem_endereco, rem_fone, rem_bairro, rem_cidade, rem_estado, rem_cep, dest_cod_cnpj_cpf, dest_nome, "
            " dest_siglaaerea, dest_endereco, dest_fone, dest_bairro, dest_cidade, dest_estado, dest_cep, "
            " dest_localizacao) values "
            "(1, 870001, '11222333000181', 'ACME PEÇAS', 'GRU', 'RUA A', '1130001000', 'CENTRO', 'GUARULHOS', 'SP', "
            " '07000000', '44555666000199', 'LOJA SUL', 'POA', 'AV B', '5130002000', 'MOINHOS', 'PORTO ALEGRE', "
            " 'RS', '90000000', 'C'),"
            "(1, 870002, '11222333000181', 'ACME PEÇAS', 'GRU', 'RUA A', '1130001000', 'CENTRO', 'GUARULHOS', 'SP', "
            " '07000000', '44555666000199', 'LOJA SUL', 'POA', 'AV B', '5130002000', 'MOINHOS', 'PORTO ALEGRE', "
            " 'RS', '90000000', 'C'),"
            "(1, 870003, '77888999000155', 'BETA LTDA', 'REC', 'RUA C', null, null, 'RECIFE', 'PE', '50000000', "
            " '44555666000199', 'LOJA SUL', 'FLN', 'RUA D', null, null, 'FLORIANOPOLIS', 'SC', '88000000', 'I') on conflict do nothing"));
        // The same box code in two groups, so the box test can tell a search within one group from
        // a search in all of them. As with the notes, "on conflict do nothing" lets SetUp run
        // again over rows already there.
        main().execute(QStringLiteral(
            "insert into dbo.codcubagem (sig_grupocliente, sigla, descricao, comprim, altura, largura) values "
            "('ACM', 'CX', 'CAIXA MEDIA', 40, 30, 20), ('PAD', 'CX', 'OUTRO GRUPO', 1, 2, 3) on conflict do nothing"));
    }
    static int linhas(const TFPesqBase* dialogo) { return dialogo->QrySelecao->recordCount(); }
};

TEST_F(PesquisaPartesNDTest, SenderIsFoundByPartOfItsNameAndReturnsItsWholeAddress)
{
    auto rem = mostra(new TFPesqSimplesRemetente);
    EXPECT_EQ(rem->windowTitle(), "Pesquisa de Remetente");
    EXPECT_FALSE(rem->QrySelecao->isActive()) << "the sender lookup waits for a search";
    EXPECT_TRUE(rem->CbContem->isChecked());
    // Lower case with the cedilla finds "PEÇAS" in the middle of the name.
    rem->Edt(1)->setText(QStringLiteral("peç"));
    user::click(rem, "btnPesquisar");
    ASSERT_EQ(linhas(rem), 1) << "two notes of one sender at one address list it once";
    user::click(rem->btnConfirma);
    libera();
    // The dialog destroys itself after OK, so its data can be read only from the registers from
    // here on.
    EXPECT_TRUE(rem.isNull());
    // In register order. Registers count from 1 and the list from 0, hence n - 1 below.
    const QStringList esperado = {"11222333000181", "ACME PEÇAS", "GRU", "RUA A", "1130001000",
                                  "CENTRO", "GUARULHOS", "SP", "07000000"};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(RetornoPesquisa(n), esperado.at(n - 1)) << "register " << n;
    // Filter 1 is stored as "Edit01", in a section named after the window title, and as it was
    // typed.
    EXPECT_EQ(LeIni("Pesquisa de Remetente", "Edit01"), "peç");
}

// A note whose sender moves keeps the old address listed beside the new one; a new note of an
// address already listed adds nothing.
TEST_F(PesquisaPartesNDTest, AChangedSenderAddressIsListedBesideTheOldOne)
{
    // Note 870003 moves to RUA NOVA while the new note 870004 takes the address 870003 had, with
    // phone and district null in both.
    main().execute(QStringLiteral(
        "update dbo.nota_despacho set rem_endereco = 'RUA NOVA' where numero_nd = 870003;"
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco, "
        " rem_cidade, rem_estado, rem_cep) values (1, 870004, '77888999000155', 'BETA LTDA', 'REC', 'RUA C', 'RECIFE', 'PE', "
        " '50000000') on conflict do nothing"));
    auto rem = mostra(new TFPesqSimplesRemetente);
    rem->Edt(1)->setText(QStringLiteral("beta"));
    user::click(rem, "btnPesquisar");
    // The rows are addresses, not notes: RUA C, which was already listed, and RUA NOVA. A third
    // row would mean that 870004 had added its address again.
    EXPECT_EQ(linhas(rem), 2);
    user::click(rem->btnFechar);
    libera();
    // Puts the data back for the other tests. Returning the note to RUA C does not take RUA NOVA
    // off the list, which is the very rule tested here, so that row is deleted by hand.
    main().execute(QStringLiteral("delete from dbo.nota_despacho where numero_nd = 870004;"
                                  "update dbo.nota_despacho set rem_endereco = 'RUA C' where numero_nd = 870003;"
                                  "delete from dbo.remetente_anterior_nd where rem_endereco = 'RUA NOVA'"));
}

TEST_F(PesquisaPartesNDTest, RecipientFillsTenRegistersOneLineEachAddress)
{
    // An old value in the tenth register: were it not written, the last check would find it.
    RetornoPesquisa10 = QStringLiteral("ANTES");
    auto dest = mostra(new TFPesqSimplesDestinatario);
    dest->Edt(1)->setText(QStringLiteral("loja"));
    dest->LocalizarClick();
    // Three notes carry this recipient, two of them with the same address.
    ASSERT_EQ(linhas(dest), 2) << "the same name at two addresses";
    // Filter 2 is added to filter 1, which is still filled, and leaves only the address in
    // Florianópolis.
    dest->Edt(2)->setText(QStringLiteral("RUA D"));
    dest->LocalizarClick();
    ASSERT_EQ(linhas(dest), 1);
    // A double click on the grid chooses the row as OK does.
    dest->DBGrid_Nivel1DblClick();
    libera();
    EXPECT_EQ(RetornoPesquisa1, "44555666000199");
    EXPECT_EQ(RetornoPesquisa7, "FLORIANOPOLIS");
    EXPECT_EQ(RetornoPesquisa10, "I") << "the recipient's location in the tenth register";
}

// OK without any search, and Cancela after a typed filter: nothing is returned, and only OK
// stores the filters.
TEST_F(PesquisaPartesNDTest, NothingChosenReturnsEmptyRegistersAndCancelaKeepsNoFilter)
{
    // Old values in all ten registers, so that an empty one proves it was wiped and not merely
    // never filled.
    for (int n = 1; n <= 10; ++n)
        RetornoPesquisa(n) = QStringLiteral("X");
    auto dest = mostra(new TFPesqSimplesDestinatario);
    user::click(dest->btnConfirma);
    libera();
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(RetornoPesquisa(n).isEmpty()) << "register " << n;

    auto rem = mostra(new TFPesqSimplesRemetente);
    rem->Edt(1)->setText(QStringLiteral("beta"));
    rem->LocalizarClick();
    ASSERT_EQ(linhas(rem), 1);
    // A row was found and is current at this point, yet closing this way returns none of it.
    user::click(rem->btnFechar);
    libera();
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
    // "nunca" is the default LeIni gives back when the key is not stored, so getting it proves
    // that Cancela wrote nothing.
    EXPECT_EQ(LeIni("Pesquisa de Remetente", "Edit01", "nunca"), "nunca");
    auto reaberto = mostra(new TFPesqSimplesRemetente);
    EXPECT_TRUE(reaberto->Edt(1)->text().isEmpty());
    // This dialog was not closed by one of its buttons, so it is deleted here.
    delete reaberto;
}

TEST_F(PesquisaPartesNDTest, BoxCodesOfTheCallersGroupOrOfEveryGroup)
{
    // One search: the condition the caller sets, the rows expected and the group of the row that
    // OK returns.
    struct Caso {
        QString condicao;
        int linhas;
        QString grupoRetornado;
    };
    for (const Caso& caso : {Caso{"'ACM'", 1, "ACM"}, Caso{"", 2, "ACM"}, Caso{"'XYZ'", 0, ""}}) {
        // The condition is a piece of SQL, so the group comes with its own quotes. Empty means
        // every group.
        CondicaoPesquisa = caso.condicao;
        RetornoPesquisa3 = QStringLiteral("X");
        auto caixas = mostra(new TFPesqSimplesCubagem);
        // Counted right after opening: unlike the sender lookup, this one searches without waiting
        // for a button.
        EXPECT_EQ(linhas(caixas), caso.linhas) << caso.condicao.toStdString();
        EXPECT_EQ(caixas->RotuloEdit(3)->isVisible(), !caso.condicao.isEmpty());
        // OK takes the current row. Without a condition both boxes are listed and the first is the
        // one of ACM; with no rows the registers come back empty.
        user::click(caixas->btnConfirma);
        libera();
        EXPECT_EQ(RetornoPesquisa1, caso.grupoRetornado) << caso.condicao.toStdString();
        EXPECT_EQ(RetornoPesquisa2, caso.linhas ? "CX" : "");
        // This lookup returns two values, but the old one in the third register is wiped too.
        EXPECT_TRUE(RetornoPesquisa3.isEmpty());
    }
}

}  // namespace
