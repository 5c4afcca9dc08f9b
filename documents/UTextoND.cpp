/*
 * Lays out a dispatch note as printer text for one of three forms. A Montagem first derives the
 * composite texts from the record, then builds the body of the chosen form, then the observation,
 * then the closing lines, and the result is joined and converted to bytes in one go. Position is
 * everything here: each list entry is one line on the paper, and the small helpers cut or pad
 * fields to fixed widths. Printer modes such as condensed print and line spacing carry over from
 * one line to the next until another code changes them.
 */
#include "documents/UTextoND.h"

#include "platform/net/Transferencia.h"

#include <QStringList>

using korv::db::Currency;

namespace {

const QString ESCx0 = QStringLiteral("\x1B" "x0");  // draft quality
const QString ESCG = QStringLiteral("\x1B" "G");    // double-strike on
const QString ESCH = QStringLiteral("\x1B" "H");    // double-strike off
// The literal is split because a hex escape takes every hex digit that follows: "\x1B0" in one
// piece would be a single character. The same holds for ESC2 below.
const QString ESC0 = QStringLiteral("\x1B" "0");    // line spacing 1/8 inch
const QString ESC2 = QStringLiteral("\x1B" "2");    // line spacing 1/6 inch
const QString SI = QStringLiteral("\x0F");          // condensed on
const QString DC2 = QStringLiteral("\x12");         // condensed off
const QString SO = QStringLiteral("\x0E");          // double width for the rest of the line
const QString DC4 = QStringLiteral("\x14");         // double width off

QString B(int n) { return QString(n, QLatin1Char(' ')); }
// Cut to n characters or padded with blanks on the right.
QString L(int n, const QString& x) { return x.left(n).leftJustified(n, QLatin1Char(' ')); }
// Cut to n characters or padded with blanks on the left.
QString R(int n, const QString& x) { return x.left(n).rightJustified(n, QLatin1Char(' ')); }
// An amount right-aligned in its field; one that does not fit prints as asterisks across the
// field, never as a number cut short.
QString A(int n, const QString& quantia) { return quantia.size() > n ? QString(n, QLatin1Char('*')) : R(n, quantia); }

// Builds one text and is then discarded. It holds references to the record and the options, so
// both must outlive it, and corpoModelos1e2 changes rota, so a second call of texto() would print
// its label twice.
class Montagem {
public:
    Montagem(const RegistroImpressaoND& registro, const OpcoesTextoND& opcoes) : r(registro), o(opcoes) { deriva(); }

    // The order matters: fechamento prints obs, which montaObservacao fills, and rota, which
    // corpoModelos1e2 labels. The option counts from 0, so 2 selects Modelo 3 and 1 is Modelo 2.
    TextoImpressoND texto()
    {
        QStringList linhas = o.modelo == 2 ? corpoModelo3() : corpoModelos1e2();
        montaObservacao();
        linhas += fechamento();
        TextoImpressoND resultado;
        resultado.bytes = korv::net::ParaWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        resultado.observacao = obs;
        return resultado;
    }

private:
    const RegistroImpressaoND& r;
    const OpcoesTextoND& o;
    QString prefixo, numero, t, tc, cnpj, ex, em, po, rota, pay, py, obs;

    QString c(const char* coluna) const { return r.texto(QLatin1String(coluna)); }
    // Ignores comValores, unlike v below. It serves what must print even without values, such as
    // the weights and the total of the fiscal notes.
    QString q(const char* coluna) const { return QuantiaImpressa(r.quantia(QLatin1String(coluna))); }
    // A freight amount: 0,00 when the print goes without values.
    QString v(Currency valor) const { return QuantiaImpressa(o.comValores ? valor : Currency()); }
    QString v(const char* coluna) const { return v(r.quantia(QLatin1String(coluna))); }
    Currency m(const char* coluna) const { return r.quantia(QLatin1String(coluna)); }

    void deriva()
    {
        // With a prefix, the number starts with the digits of id_prefixo, and as many characters
        // are dropped: id 12 and "1200345" leave "00345".
        if (!r.nulo(QStringLiteral("id_prefixo"))) {
            prefixo = c("cd_prefixo");
            numero = c("numero_nd").mid(QString::number(r.inteiro(QStringLiteral("id_prefixo"))).size());
        } else {
            prefixo = c("sigla_grupoempresa") + QLatin1Char('-') + c("cod_grupoempresa");
            numero = c("numero_nd");
        }
        const QString tipo = c("tipo_tabela");
        // Both stay empty when tipo_tabela is none of the four letters.
        QString grupoTarifa, modeloTarifa;
        if (tipo == QLatin1String("A")) {
            grupoTarifa = c("sig_grupoaerea"), modeloTarifa = c("mod_aerea");
        } else if (tipo == QLatin1String("R")) {
            grupoTarifa = c("sig_gruporodoviario"), modeloTarifa = c("mod_rodoviario");
        } else if (tipo == QLatin1String("C")) {
            grupoTarifa = c("sig_grupocorreio"), modeloTarifa = c("mod_correio");
        } else if (tipo == QLatin1String("E")) {
            grupoTarifa = c("sig_grupoexpressa"), modeloTarifa = c("mod_expressa");
        }
        // A percentage of 10 gives "-10"; zero and null give nothing.
        const auto percentual = [&](const char* coluna) {
            const QString texto = QLatin1Char('-') + QString::number(r.inteiro(QLatin1String(coluna)));
            return texto == QLatin1String("-0") ? QString() : texto;
        };
        const QString pm = percentual("perc_tarifa");
        const QString pg = percentual("perc_generalidade");
        const QString generalidade = c("sig_grupogeneralidade") + c("mod_generalidade") + pg;
        // With outros "AB", type "A", group "G1", model "M1", tariff percentage 10, generality
        // "GEN" and "1" at zero percent, and document "C", this gives "AB A G1M1-10 GEN1-C".
        // corpoModelos1e2 prints the first 20 characters; Modelo 3 prints the shorter tc instead.
        t = c("outros") + QLatin1Char(' ') + tipo + QLatin1Char(' ') + grupoTarifa + modeloTarifa + pm + QLatin1Char(' ') +
            generalidade + QLatin1Char('-') + o.tipoDocumento;
        if (c("tarifa_calc") == QLatin1String("N"))
            t += QStringLiteral(" -TI");
        tc = tipo + grupoTarifa + modeloTarifa + pm + QLatin1Char(' ') + generalidade;
        const QString cgc = c("cgc");
        // Expects 14 bare digits: "12345678000195" becomes "12.345.678/0001-95". An empty value
        // still leaves the punctuation, "../-".
        cnpj = cgc.mid(0, 2) + QLatin1Char('.') + cgc.mid(2, 3) + QLatin1Char('.') + cgc.mid(5, 3) + QLatin1Char('/') +
               cgc.mid(8, 4) + QLatin1Char('-') + cgc.mid(12, 2);
        // At most one of ex and em is filled, and linhaTrecho prints both. The label takes 17 of
        // the 22 characters ex has there, leaving five for texto_emergencia; em is printed in
        // double width and not cut.
        if (tipo == QLatin1String("E"))
            ex = QStringLiteral("CARGA EXPRESSA - ") + c("texto_emergencia");
        else if (r.valor(QStringLiteral("emergencia_externa")).toBool())
            em = c("texto_emergencia");
        if (tipo == QLatin1String("C") && (c("sig_grupocorreio") == QLatin1String("PAD") || c("sig_grupocorreio") == QLatin1String("STI")))
            po = QStringLiteral("SEDEX-") + c("dest_localizacao").left(1);
        rota = c("rota");
        pay = c("cnpj_pagador") + QLatin1Char(' ') + c("nome_pagador");
        // The payer is chosen as a column prefix: "T" takes the ter_ columns, "F" the dest_ ones,
        // and any other value the rem_ ones. With a 14-digit document, py has 14 + 1 + 14 = 29
        // characters and fits its field of 30 on Modelo 3.
        QString parte = QStringLiteral("rem_");
        if (c("cif_fob") == QLatin1String("T"))
            parte = QStringLiteral("ter_");
        else if (c("cif_fob") == QLatin1String("F"))
            parte = QStringLiteral("dest_");
        py = r.texto(parte + QStringLiteral("cod_cnpj_cpf")) + QLatin1Char(' ') + r.texto(parte + QStringLiteral("nome")).left(14);
    }

    // The prefix must bring its own underscore, as in "rem_". Empty parts keep their separating
    // blanks.
    QString endereco(const QString& parte) const
    {
        return r.texto(parte + QStringLiteral("endereco_log")) + QLatin1Char(' ') + r.texto(parte + QStringLiteral("endereco")) +
               QLatin1Char(' ') + r.texto(parte + QStringLiteral("endereco_nr")) + QLatin1Char(' ') +
               r.texto(parte + QStringLiteral("endereco_compl"));
    }

    // No DC4 follows SO, so double width lasts through em and po to the end of the line; DC2 ends
    // only the condensed print.
    QString linhaTrecho() const
    {
        return SI + QStringLiteral(" Trecho: ") + c("trecho") + QStringLiteral(" - ") + L(1, c("dest_localizacao")) + B(1) +
               QStringLiteral("OC") + L(6, c("cod_coleta")) + B(1) + L(10, c("contato")) + SI + L(22, ex) + B(1) + SO + em +
               DC2 + B(1) + po;
    }

    QString emissao(const char* formato) const
    {
        return r.data(QStringLiteral("data_emissao")).toString(QLatin1String(formato));
    }

    // Four form lines for one party. The inner cut to 14 inside a field of 15 guarantees a blank
    // before the next field. The last line has no DC2 of its own and relies on the one sent two
    // lines earlier.
    QStringList partesModelos1e2(const QString& parte, bool destinatario) const
    {
        const QString p = parte;
        return {DC2 + B(1) + B(29) + B(1) + SI + L(15, L(14, r.texto(p + QStringLiteral("cod_cnpj_cpf")))),
                DC2 + B(1) + L(29, r.texto(p + QStringLiteral("nome"))) + B(1) + SI + L(15, L(14, r.texto(p + QStringLiteral("insest")))) +
                    DC2 + B(1) + L(38, endereco(p)),
                QString(),
                B(1) + L(29, r.texto(p + QStringLiteral("bairro"))) + B(1) + SI + L(15, R(14, r.texto(p + QStringLiteral("fone")))) +
                    DC2 + B(1) + L(31, r.texto(p + QStringLiteral("cidade"))) + B(3) +
                    (destinatario ? L(2, r.texto(p + QStringLiteral("estado"))) : r.texto(p + QStringLiteral("estado")))};
    }

    // Lands on the 19th line of the first two forms. Modelo 2 prints a freight mark, "1" for
    // cif_fob "C" and "2" for anything else, when ultimo_alterador is filled; otherwise that place
    // stays blank. An empty ultimo_alterador is replaced by operador.
    QString linha19() const
    {
        const QString d = emissao("dd/MM/yyyy hh:mm:ss");
        const QString u = c("ultimo_alterador");
        const QString peso = A(9, q("quant_tot_pesotaxado"));
        const QString volumes = R(6, c("quant_tot_volume"));
        if (o.modelo == 1 && !u.isEmpty())
            return B(1) + L(19, d) + B(2) + L(12, L(10, u)) + B(1) +
                   L(6, c("cif_fob") == QLatin1String("C") ? QStringLiteral("1") : QStringLiteral("2")) + B(5) +
                   L(13, c("embalagem")) + B(3) + volumes + B(1) + peso;
        const QString quem = u.isEmpty() ? c("operador") : (o.modelo == 1 ? c("operador") : u);
        return B(1) + L(19, d) + B(o.modelo == 1 ? 2 : 4) + L(12, L(10, quem)) + B(1) + B(6) + B(5) + L(13, c("embalagem")) +
               B(1) + volumes + B(1) + peso;
    }

    QStringList corpoModelos1e2()
    {
        const bool modelo2 = o.modelo == 1;
        const Currency s5 = m("tarifa_valor") + m("advalorem_valor") + m("coleta_valor") + m("despacho_valor") + m("entrega_valor");
        const Currency od = m("outros_valor") - m("desconto_valor");
        // Nine characters right-aligned and a blank: "1234,50" fits, while "1234567,89" has ten
        // and prints as nine asterisks.
        const auto w = [&](const QString& quantia) { return L(10, A(9, quantia)); };
        // The double strike started by ESCG on the number line stays on through the whole form
        // until fechamento sends ESCH.
        QStringList linhas{QString(), QString(), QString(),
                           ESCx0 + DC2 + B(57) + ESCG + prefixo + B(1) + SO + L(8, numero) + DC4,
                           linhaTrecho(),
                           B(1) + L(30, c("obs_destinario")),
                           DC2 + B(8) + L(30, c("local_emissao")) + B(6) + L(18, cnpj) + B(5) + SI + L(16, c("insc_est"))};
        linhas += partesModelos1e2(QStringLiteral("rem_"), false);
        linhas += partesModelos1e2(QStringLiteral("dest_"), true);
        linhas << QString()
               << B(1) + SI + L(25, o.textoNFs) + B(6) + DC2 + L(18, c("conteudo")) + B(13) + A(15, q("valor_tot_nota_fiscal")) + B(1) +
                      SI + L(20, t)
               << DC2 << linha19() << QString()
               << B(3) + A(9, v("tarifa_valor")) + B(6) + A(9, v("advalorem_valor")) + B(2) + A(9, v("coleta_valor")) + B(2) +
                      A(9, v("despacho_valor")) + B(modelo2 ? 6 : 5) + A(9, v("entrega_valor")) + B(modelo2 ? 5 : 4) + A(9, v(s5))
               << QString();
        // Modelo 2 has seven boxes. Modelo 1 has six, without embalagem_valor and with
        // hotsituation_valor ahead of redespacho_valor.
        if (modelo2)
            linhas << w(v("emergencia_valor")) + B(1) + w(v("redespacho_valor")) + B(1) + w(v("hotsituation_valor")) + B(1) +
                          w(v("embalagem_valor")) + B(1) + w(v("suframa_valor")) + B(2) + w(v(od)) + B(2) + w(v("valor_tot_frete_nd"));
        else
            linhas << B(1) + w(v("emergencia_valor")) + B(2) + w(v("hotsituation_valor")) + B(1) + w(v("redespacho_valor")) + B(2) +
                          w(v("suframa_valor")) + B(3) + w(v(od)) + B(6) + w(v("valor_tot_frete_nd"));
        linhas << QString();
        // Only the last line prints rota on these two forms, so the label is added here; Modelo 3
        // prints it bare.
        rota = QStringLiteral("Rota: ") + rota;
        return linhas;
    }

    QStringList corpoModelo3() const
    {
        // Two amounts more than the subtotal of the other forms, because redespacho_valor and
        // emergencia_valor stand on the same line as this total here.
        const Currency s7 = m("tarifa_valor") + m("advalorem_valor") + m("coleta_valor") + m("despacho_valor") + m("entrega_valor") +
                            m("redespacho_valor") + m("emergencia_valor");
        // The form is not evenly spaced: ESC0 narrows the line feeds from its own line on, and
        // ESC2 widens them again. Entries that hold nothing but a control code are therefore still
        // lines of the form and carry its spacing.
        QStringList linhas{QString(),
                           QString(),
                           ESCx0 + DC2 + B(56) + ESCG + prefixo + B(3) + SO + L(8, numero) + DC4,
                           SI + R(120, tc),
                           linhaTrecho(),
                           ESC0 + SI + B(1) + L(30, c("obs_destinario")),
                           SI + B(1) + L(20, c("local_emissao")) + DC2 + B(1) + L(10, c("operador")) + B(1) + emissao("dd/MM/yyyy hh:mm") +
                               B(3) + L(18, cnpj) + B(2) + L(16, c("insc_est")),
                           QString(),
                           ESC2 + DC2 + B(1) + L(39, c("rem_nome")) + B(2) + L(18, c("rem_cod_cnpj_cpf")) + B(3) + L(15, c("rem_insest")),
                           SI,
                           ESC0 + DC2 + B(1) + L(39, endereco(QStringLiteral("rem_"))) + B(2) + SI + L(35, c("rem_cidade")) + B(2) + SI +
                               L(19, c("rem_bairro")) + B(2) + c("rem_estado"),
                           DC2,
                           ESC2 + DC2 + B(1) + L(39, c("dest_nome")) + B(2) + L(18, c("dest_cod_cnpj_cpf")) + B(3) + L(15, c("dest_insest")),
                           QString(),
                           DC2 + B(1) + L(39, endereco(QStringLiteral("dest_"))) + B(1) + SI + L(35, c("dest_cidade")) + B(3) +
                               L(19, c("dest_bairro")) + B(2) + c("dest_estado"),
                           QString()};
        const bool comLocal = !c("local_entrega").isEmpty();
        // Without a delivery place the text is left out but the same codes are sent, so the two
        // feeds of 1/8 inch remain and the amounts below still meet their boxes.
        linhas << (comLocal ? ESC0 + DC2 + B(1) + L(39, c("local_entrega")) + B(2) + SI + L(50, endereco(QStringLiteral("local_entrega_")))
                            : ESC0 + DC2)
               << QString()
               << (comLocal ? ESC2 + DC2 + B(1) + L(20, c("local_entrega_bairro")) + B(2) + L(17, c("local_entrega_fone")) + B(2) + SI +
                                  L(35, c("local_entrega_cidade")) + B(2) + c("local_entrega_uf") + B(2) + rota
                            : ESC2 + DC2)
               << QString()
               << B(1) + SI + L(20, o.textoNFs) + B(1) + A(14, q("valor_tot_nota_fiscal")) + B(4) + DC2 + L(15, c("conteudo")) + B(3) +
                      L(10, c("embalagem")) + B(1) + R(6, c("quant_tot_volume")) + B(2) + SI + A(12, q("quant_tot_pesotaxado")) + B(1) +
                      A(14, v("tarifa_valor"))
               << DC2
               << ESC0 + B(1) + A(10, v("advalorem_valor")) + B(1) + A(10, v("coleta_valor")) + B(1) + DC2 + A(15, v("despacho_valor")) +
                      B(1) + A(10, v("entrega_valor")) + B(2) + A(10, v("redespacho_valor")) + SI + A(10, v("emergencia_valor")) + B(1) +
                      A(14, v(s7))
               << ESC2 + DC2
               << B(1) + A(10, v("hotsituation_valor")) + B(1) + A(10, v("embalagem_valor")) + B(1) + DC2 + A(15, v("suframa_valor")) +
                      B(1) + A(10, v("outros_valor")) + B(1) + A(11, v("valor_tot_frete_nd")) + B(1) + SI + L(30, py);
        return linhas;
    }

    // The name in parte is both a column and the prefix of the others: "local_coleta" also leads
    // to local_coleta_endereco and local_coleta_bairro.
    QString lugar(const char* rotulo, const QString& parte, const char* cidade, const char* uf) const
    {
        return QLatin1String(rotulo) + r.texto(parte) + QLatin1Char(' ') + endereco(parte + QLatin1Char('_')) + QLatin1Char(' ') +
               r.texto(parte + QStringLiteral("_bairro")) + QLatin1Char(' ') + c(cidade) + QLatin1Char(' ') + c(uf);
    }

    void montaObservacao()
    {
        const QString observacao = (c("comentario_docto_fiscal") + QLatin1Char(' ') + o.textoObservacao).trimmed();
        // Strips the right end only, so the leading blank of " Cub.: " survives as a separator.
        const auto aDireita = [](const QString& x) {
            QString y = x;
            while (!y.isEmpty() && y.back().isSpace())
                y.chop(1);
            return y;
        };
        const QString a = aDireita(c("outros")) + QLatin1Char(' ');
        const QString b = observacao.isEmpty() ? QStringLiteral(" ") : aDireita(observacao);
        const QString cub = o.textoCubagem.isEmpty() ? QStringLiteral(" ") : aDireita(QStringLiteral(" Cub.: ") + o.textoCubagem);
        const QString d = QStringLiteral(" Obs.: Dt.P/Entr.: ") + r.data(QStringLiteral("dt_limite_entrega")).toString(QStringLiteral("dd/MM/yy hh:mm")) +
                          QLatin1Char(' ') + c("docto_diversos") + QLatin1Char(' ');
        obs = a + b + cub + d + c("observacao_coleta").trimmed() + QLatin1Char(' ') + c("observacao").trimmed() + QLatin1Char(' ');
        // The city code, not the name of the place, decides whether it is printed.
        if (!r.nulo(QStringLiteral("local_coleta_cod_cidade")))
            obs += lugar(" Coleta: ", QStringLiteral("local_coleta"), "local_coleta_cidade", "local_coleta_uf");
        if (!r.nulo(QStringLiteral("local_entrega_cod_cidade")))
            obs += lugar(" Entrega: ", QStringLiteral("local_entrega"), "local_entrega_cidade", "local_entrega_uf");
        // Put in front so that it falls within the first observation line, since the end of a long
        // text is not printed.
        if (o.comValores && m("acrescimo_valor") > Currency())
            obs = QStringLiteral("SOBRE TAXA DE COMBUSTIVEL = R$ ") + q("acrescimo_valor") + QLatin1Char(' ') + obs;
        // The pair goes first so that it becomes one blank and not two. A line break left in the
        // text would push the rest of the form down.
        obs.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        obs.replace(QLatin1Char('\r'), QLatin1Char(' '));
        obs.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    QStringList fechamento() const
    {
        // The observation gets 128 characters here and 80 on each of four more lines, starting at
        // 128, 208, 288 and 368, so 448 in all; the result still carries the full text. A short
        // text leaves empty lines, which keep the last line in place. Modelo 3 has no payer here
        // because its body has printed py.
        QStringList linhas{B(5) + SI + (o.modelo == 2 ? QString() : L(32, pay).trimmed()), B(2) + SI + obs.mid(0, 128)};
        for (int inicio = 128; inicio < 448; inicio += 80)
            linhas << B(2) + SI + obs.mid(inicio, 80);
        if (o.modelo == 2)
            linhas << QString();
        const QString destinatario = L(30, c("obs_destinario"));
        const QString hora = o.agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        // Freight to be collected on delivery takes the place of the route and the time. Each
        // variant ends the double strike and the condensed print, so neither runs on into the next
        // document.
        if (c("avista") == QLatin1String("S") && c("cif_fob") == QLatin1String("F"))
            linhas << destinatario + QStringLiteral("Receber Frete no ato da Entrega") + ESCH + DC2;
        else if (c("inf_quant_pesofaixa") == QLatin1String("S") && m("quant_tot_pesofaixa") != Currency())
            linhas << destinatario + QStringLiteral(" Fx.Peso: ") + A(6, q("quant_tot_pesofaixa")) + B(1) + rota + B(1) + hora + ESCH + DC2;
        else
            linhas << destinatario + B(1) + rota + B(1) + hora + ESCH + DC2;
        linhas << QString() << QString();
        return linhas;
    }
};

}  // namespace

QString QuantiaImpressa(Currency valor)
{
    // The raw value counts ten-thousandths, so 1234.5 is 12345000, then 123450 cents, then
    // "1234,50". Rounding comes first because the division truncates: 0.999 would otherwise print
    // as "0,99". The sign is handled apart, since -5 cents divided by 100 is 0 and "-0,05" would
    // lose its minus.
    const std::int64_t centavos = valor.rounded(2).raw() / 100;
    const std::int64_t absoluto = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// A new Montagem for each print keeps the changes it makes to its own fields from reaching the
// next one.
TextoImpressoND ImprimeTextoND(const RegistroImpressaoND& registro, const OpcoesTextoND& opcoes)
{
    return Montagem(registro, opcoes).texto();
}
