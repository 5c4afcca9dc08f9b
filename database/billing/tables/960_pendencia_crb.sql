-- The pending receivables report reads a period of invoices by due, cancel or write-off date.
create index fatura_vencimento on dbo.fatura (data_vencimento);
create index fatura_acao_cancelar on dbo.fatura (data_acao_cancelar) where data_acao_cancelar is not null;
create index fatura_acao_baixa on dbo.fatura (data_acao_baixa) where data_acao_baixa is not null;
