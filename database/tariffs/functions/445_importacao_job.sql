-- Queues a tariff sheet already copied into the shared import folder. The user is the one bound
-- to the session and the reason is the one the session holds (the reason dialog keeps it there);
-- each kind of sheet needs the "Alterar" right of the screen that imports it.
create function dbo.inclui_importacao_job(id_configimportacao integer, ds_arquivo varchar)
returns integer
language plpgsql as $$
declare
  observacao varchar(500);
  id_motivo integer;
  id_tp_motivo integer;
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select u.observacao, u.id_motivo, u.id_tp_motivo from pg_temp.usuario u limit 1'
       into observacao, id_motivo, id_tp_motivo;
  end if;
  return dbo.grava_importacao_job(inclui_importacao_job.id_configimportacao, inclui_importacao_job.ds_arquivo,
                                  id_tp_motivo, id_motivo, observacao);
end;
$$;

create function dbo.grava_importacao_job(id_configimportacao integer, ds_arquivo varchar, id_tpmotivo integer,
                                         id_motivo integer, ds_motivo varchar)
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  novo integer;
begin
  perform dbo.exige_usuario();
  case grava_importacao_job.id_configimportacao
    when 1 then perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Alterar']);
    when 2 then perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Expresso AWB - VARIG', array['Alterar']);
    when 3 then perform dbo.exige_direito_nivel4('OPERACIONAL', 'Tarifa', 'CIA', 'Rodoviária/Redespacho',
                                                 array['Alterar']);
    else raise exception 'Configuração de importação % desconhecida.', grava_importacao_job.id_configimportacao;
  end case;
  if nullif(btrim(grava_importacao_job.ds_arquivo), '') is null
     or grava_importacao_job.ds_arquivo ~ '[/\\]' then
    raise exception 'Nome de arquivo de importação inválido: %.', grava_importacao_job.ds_arquivo;
  end if;
  insert into dbo.importacao_job (id_configimportacao, ds_arquivo, ds_usuario, id_tpmotivo, id_motivo, ds_motivo)
  values (grava_importacao_job.id_configimportacao, grava_importacao_job.ds_arquivo, dbo.usuario_carimbo(null),
          grava_importacao_job.id_tpmotivo, grava_importacao_job.id_motivo,
          left(btrim(grava_importacao_job.ds_motivo), 255))
  returning id_importacao_job into novo;
  return novo;
end;
$$;
