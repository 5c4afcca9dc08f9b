#pragma once

// The weekday exceptions of a client deadline rule: a list of recipients or senders, each with
// its own days and hour for one weekday (1 Sunday .. 7 Saturday). An exception hangs on the saved
// rule: rows are added to a rule shown, never to one typed and not saved yet.

#include <QString>

class QWidget;
class TFCadModel;
class TListaDetalhe;

struct ExcecaoPrazo {
    QString sufixo;      // names the list's objects
    QString tabela;      // dbo.<tabela>, its record procedure STORED_IAE_<TABELA>
    QString campoRegra;  // the column holding the rule's ID_SEQ
    QString campoCnpj;   // the recipient's or sender's tax id
    QString rotuloCnpj;
};

TListaDetalhe* CriaExcecoesPrazo(TFCadModel* tela, const ExcecaoPrazo& excecao, QWidget* pai);
