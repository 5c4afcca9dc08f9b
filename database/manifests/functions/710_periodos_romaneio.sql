-- The loading and unloading periods of a manifest, written at once from their tabs. Both kinds
-- keep the same rules, written once here: a period starts before it ends and does not overlap
-- another period of the same kind of the manifest; the vehicle's effective arrival and departure
-- are kept with the period. A removal takes the period's id alone and ignores the dates it is
-- sent. Refusals come back in ret_msg with nothing written.
create function dbo.romaneio_grava_periodo(tabela varchar, tipo varchar, id integer, cod_grp_emp_origem integer,
                                           numero_seq integer, dt_inicio timestamp, dt_termino timestamp,
                                           dt_chegada_efetiva timestamp, dt_saida_efetiva timestamp)
returns varchar
language plpgsql as $$
declare
  coluna_id varchar := 'id_' || tabela;
  achou boolean;
begin
  if tabela not in ('romaneio_carregamento', 'romaneio_descarregamento') then
    raise exception 'Tabela de períodos desconhecida: %', tabela;
  end if;
  if tipo = 'E' then
    execute format('delete from dbo.%I where %I = $1', tabela, coluna_id) using id;
    get diagnostics achou = row_count;
    return case when achou then '' else 'Período não encontrado.' end;
  end if;
  if tipo is distinct from 'I' then
    return format('Operação "%s" não aceita nos períodos do romaneio.', tipo);
  end if;
  if not exists (select 1 from dbo.romaneio r
                  where r.cod_grp_emp_origem = romaneio_grava_periodo.cod_grp_emp_origem
                    and r.numero_seq = romaneio_grava_periodo.numero_seq) then
    return format('Romaneio %s-%s não cadastrado.', cod_grp_emp_origem, numero_seq);
  end if;
  if dt_inicio is null or dt_termino is null then
    return 'Informe o início e o término do período.';
  end if;
  if dt_inicio >= dt_termino then
    return 'O início do período deve ser anterior ao seu término.';
  end if;
  -- The manifest's periods are locked so that two workstations do not add overlapping ones.
  perform 1 from dbo.romaneio r
   where r.cod_grp_emp_origem = romaneio_grava_periodo.cod_grp_emp_origem
     and r.numero_seq = romaneio_grava_periodo.numero_seq for update;
  execute format('select exists (select 1 from dbo.%I p where p.cod_grp_emp_origem = $1 and p.numero_seq = $2 '
                 'and p.dt_inicio < $4 and coalesce(p.dt_termino, ''infinity'') > $3)', tabela)
     into achou using cod_grp_emp_origem, numero_seq, dt_inicio, dt_termino;
  if achou then
    return 'O período informado coincide com outro período já registrado para o romaneio.';
  end if;
  execute format('insert into dbo.%I (cod_grp_emp_origem, numero_seq, dt_inicio, dt_termino, usua_inclusao, '
                 'dt_chegada_efetiva, dt_saida_efetiva) values ($1, $2, $3, $4, $5, $6, $7)', tabela)
    using cod_grp_emp_origem, numero_seq, dt_inicio, dt_termino, left(dbo.getusuariosessao(), 10),
          dt_chegada_efetiva, dt_saida_efetiva;
  return '';
end;
$$;

create function dbo.stored_iae_romaneio_carregamento(tipo varchar(1), id_romaneio_carregamento integer,
                                                     cod_grp_emp_origem integer, numero_seq integer,
                                                     dt_inicio timestamp, dt_termino timestamp,
                                                     inout ret_msg varchar(255) default null,
                                                     dt_chegada_efetiva timestamp default null,
                                                     dt_saida_efetiva timestamp default null)
language sql as $$
  select dbo.romaneio_grava_periodo('romaneio_carregamento', $1, $2, $3, $4, $5, $6, $8, $9)::varchar(255)
$$;

create function dbo.stored_iae_romaneio_descarregamento(tipo varchar(1), id_romaneio_descarregamento integer,
                                                        cod_grp_emp_origem integer, numero_seq integer,
                                                        dt_inicio timestamp, dt_termino timestamp,
                                                        inout ret_msg varchar(255) default null,
                                                        dt_chegada_efetiva timestamp default null,
                                                        dt_saida_efetiva timestamp default null)
language sql as $$
  select dbo.romaneio_grava_periodo('romaneio_descarregamento', $1, $2, $3, $4, $5, $6, $8, $9)::varchar(255)
$$;
