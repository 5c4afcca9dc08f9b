-- The stations the demo fleet refuels at.
insert into dbo.ordem_abastecimento_posto (ds_posto, usua_inclusao, dh_inclusao) values
  ('POSTO MARGINAL TIETE', 'ADMIN', localtimestamp), ('POSTO AEROPORTO GRU', 'ADMIN', localtimestamp);
