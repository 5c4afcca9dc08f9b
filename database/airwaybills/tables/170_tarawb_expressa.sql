-- The express AWB tariff of an airline: one row per airline, a price for every half kilogram up
-- to 30 kg and one above. The columns go in the airline's own order: up to half a kilo, up to 1,
-- then the half step after each whole kilogram (TX_ATE1MEIO after TX_ATE1, TX_ATE2 after it ...).
do $$
declare
  colunas text := 'tx_atemeio numeric(19,4) not null default 0, tx_ate1 numeric(19,4) not null default 0';
  n integer;
begin
  for n in 1..29 loop
    colunas := colunas || format(', tx_ate%smeio numeric(19,4) not null default 0', n);
    colunas := colunas || format(', tx_ate%s numeric(19,4) not null default 0', n + 1);
  end loop;
  execute format('create table dbo.tarawbexpressa (
                    sig_transportadora varchar(3) primary key references dbo.transportadora (sigla), %s,
                    tx_maior30 numeric(19,4) not null default 0)', colunas);
end;
$$;
