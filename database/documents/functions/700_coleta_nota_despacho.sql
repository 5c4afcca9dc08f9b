-- The links of a pick-up to dispatch-note numbers not registered as notes.

-- A note registered under any company group is linked to its pick-up on the note itself.
create function dbo.recusa_nd_cadastrada_coleta(nd integer)
returns void
language plpgsql stable as $$
begin
  if exists (select 1 from dbo.nota_despacho n where n.numero_nd = nd) then
    raise exception 'ND já cadastrada.Para informar a coleta utilize o cadastro de nota de despacho ! '
      using errcode = 'KVC01';
  end if;
end $$;

-- Inserts one link; a link that exists already is a key violation (23505).
create function dbo.stored_coletaxnotadespacho(cod_grupoempresa_col integer, cod_grupoempresa_nd integer,
                                               numero_coleta integer, numero_nd integer, dt_hora timestamp,
                                               usuario varchar, observacao varchar)
returns void
language plpgsql as $$
begin
  perform dbo.recusa_nd_cadastrada_coleta(numero_nd);
  insert into dbo.coleta_nota_despacho (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd,
                                        observacao, usuario, dt_hora)
  values (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd, observacao, left(usuario, 10),
          coalesce(dt_hora, now()::timestamp));
exception
  when foreign_key_violation then
    raise exception 'Coleta % - % não cadastrada.', cod_grupoempresa_col, numero_coleta;
end $$;

-- Changes the one link of the old key to the values now given, under the insert's check.
create function dbo.altera_coletaxnotadespacho(antigo_grupo_col integer, antiga_coleta integer,
                                               antigo_grupo_nd integer, antiga_nd integer,
                                               cod_grupoempresa_col integer, cod_grupoempresa_nd integer,
                                               numero_coleta integer, numero_nd integer,
                                               usuario varchar, observacao varchar)
returns void
language plpgsql as $$
declare
  alteradas integer;
begin
  perform dbo.recusa_nd_cadastrada_coleta(numero_nd);
  update dbo.coleta_nota_despacho l
     set cod_grupoempresa_col = altera_coletaxnotadespacho.cod_grupoempresa_col,
         numero_coleta = altera_coletaxnotadespacho.numero_coleta,
         cod_grupoempresa_nd = altera_coletaxnotadespacho.cod_grupoempresa_nd,
         numero_nd = altera_coletaxnotadespacho.numero_nd,
         observacao = altera_coletaxnotadespacho.observacao,
         usuario = left(altera_coletaxnotadespacho.usuario, 10),
         dt_hora = now()
   where l.cod_grupoempresa_col = antigo_grupo_col and l.numero_coleta = antiga_coleta
     and l.cod_grupoempresa_nd = antigo_grupo_nd and l.numero_nd = antiga_nd;
  get diagnostics alteradas = row_count;
  if alteradas = 0 then
    raise exception 'Vínculo da coleta % - % com a ND % - % não cadastrado.', antigo_grupo_col, antiga_coleta,
      antigo_grupo_nd, antiga_nd;
  end if;
exception
  when foreign_key_violation then
    raise exception 'Coleta % - % não cadastrada.', cod_grupoempresa_col, numero_coleta;
end $$;
