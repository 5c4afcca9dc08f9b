-- The VEV WEB system's side of the drivers' pay: its manifest types and statuses, its branches on
-- the homologation desk, and one manifest done by the demo's contracted driver (paid as system 2).
insert into vev.tbdromaneiotipo (id_tpromaneio, ds_tpromaneio) values
  (1, 'DISTRIBUIÇÃO'), (2, 'COLETA'), (3, 'TRANSFERÊNCIA'), (4, 'DEDICADO');

insert into vev.tbdromaneiostatus (id_status, ds_status) values
  (1, 'TRÂNSITO'), (2, 'EFETUADO'), (3, 'ESTORNO');

-- A VEV branch of a sigla this system has too is the same branch on the desk.
update dbo.pag_agregado_grupo p set id_vev = g.id_grupo from vev.tbdgrupo g where g.cd_grupo = p.sigla;
insert into dbo.pag_agregado_grupo (id, sigla, id_korvelta, id_vev)
select 1000 + g.id_grupo, g.cd_grupo, null, g.id_grupo from vev.tbdgrupo g
 where g.cd_grupo is not null and not exists (select 1 from dbo.pag_agregado_grupo p where p.sigla = g.cd_grupo);

insert into vev.tbdromaneio (id_grupo, cd_romaneio, id_tpromaneio, id_status, cpf_motorista, placa, dt_emissao, dt_chegada,
                             km_inicial, km_final, qt_operacoes, qt_operacoes_realizadas)
values (10, 5001, 1, 1, '11144477735', 'KVT2B34', date_trunc('day', localtimestamp) - interval '1 day' + interval '8 hours',
        date_trunc('day', localtimestamp) - interval '1 day' + interval '15 hours', 52000, 52140, 24, 22);
update vev.tbdromaneio set id_status = 2 where id_grupo = 10 and cd_romaneio = 5001;
