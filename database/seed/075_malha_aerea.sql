-- The transport modes of the closing times.
insert into dbo.malha_aerea_modal (cd_modal, ds_modal) values
  ('A', 'AÉREO'),
  ('R', 'RODOVIÁRIO'),
  ('E', 'EXPRESSO');

-- The airports the demo vias serve and the demo airlines' flights through them, so that a new
-- waybill lists its vias.
insert into dbo.malha_aerea_via_siglaerea (sig_via, sig_siglaaerea)
select v.via, v.sigla
  from (values ('GRU', 'GRU'), ('GRU', 'SAO'), ('BSB', 'BSB')) as v (via, sigla)
 where exists (select 1 from dbo.malha_aerea_via m where m.sig_via = v.via)
on conflict do nothing;
insert into dbo.malha_aerea_frequencia (ds_frequencia) select 'DIÁRIO'
 where not exists (select 1 from dbo.malha_aerea_frequencia);
insert into dbo.malha_aerea_frequencia_item (id_frequencia, id_dia_semana)
select f.id_frequencia, d from dbo.malha_aerea_frequencia f, generate_series(1, 7) d
 where f.ds_frequencia = 'DIÁRIO'
on conflict do nothing;
insert into dbo.malha_aerea_voo (sig_transportadora, nr_voo, sig_via_origem, sig_via_destino, hr_saida, hr_chegada,
                                 id_frequencia)
select v.cia, v.voo, v.origem, v.destino, v.saida, v.chegada, f.id_frequencia
  from (values ('CAN', '3310', 'GRU', 'BSB', '07:40', '09:20'), ('CAN', '3311', 'BSB', 'GRU', '18:10', '19:50'),
               ('CAR', '5120', 'GRU', 'BSB', '11:00', '12:45')) as v (cia, voo, origem, destino, saida, chegada)
  join dbo.malha_aerea_frequencia f on f.ds_frequencia = 'DIÁRIO'
 where exists (select 1 from dbo.malha_aerea_via m where m.sig_via = v.origem)
   and exists (select 1 from dbo.malha_aerea_via m where m.sig_via = v.destino);

-- Collector bags kept at the Guarulhos branch.
insert into dbo.cad_sacos (numero_saco, data_cadastro, flg_ativo, valor_unitario, sig_local, usuario)
select g, timestamp '2026-01-05 09:00', 'A', 35, 'GRU', 'ADMIN' from generate_series(7001, 7010) g
on conflict (numero_saco) do nothing;
