-- Adds ('I') or removes ('E') a validity of the productivity goals; its goals go with it.
create function dbo.stored_iae_resumo_produtividade_metas_vigencia(tipo varchar(1), inout id_vigencia integer,
                                                                   dt_vigencia date)
language plpgsql as $$
begin
  perform dbo.exige_usuario();
  if tipo = 'I' then
    if stored_iae_resumo_produtividade_metas_vigencia.dt_vigencia is null then
      raise exception 'Informe a data de vigência.';
    end if;
    insert into dbo.resumo_produtividade_metas_vigencia (dt_vigencia)
    values (stored_iae_resumo_produtividade_metas_vigencia.dt_vigencia)
    returning resumo_produtividade_metas_vigencia.id_vigencia into id_vigencia;
  elsif tipo = 'E' then
    delete from dbo.resumo_produtividade_metas_vigencia v
     where v.id_vigencia = stored_iae_resumo_produtividade_metas_vigencia.id_vigencia;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;

-- Adds ('I') or removes ('E') the goals of one operation type and vehicle category in a validity.
create function dbo.stored_iae_resumo_produtividade_metas_categoria(
  tipo varchar(1), id_vigencia integer, tp_rol varchar(1), id_categoria integer,
  meta_media_tempo_parado_oper varchar(5), meta_tempo_transito_entre_oper varchar(5),
  meta_utiliz_capac_veiculos numeric(19,4), meta_baixas_on_time_10_min numeric(19,4),
  meta_media_hrs_trabalhadas varchar(14), meta_km_rodado numeric(19,4), meta_operacoes integer,
  meta_performance_oper_prog numeric(19,4))
returns void
language plpgsql as $$
declare
  vigencia integer := stored_iae_resumo_produtividade_metas_categoria.id_vigencia;
  tipo_rol varchar(1) := stored_iae_resumo_produtividade_metas_categoria.tp_rol;
  categoria integer := coalesce(stored_iae_resumo_produtividade_metas_categoria.id_categoria, 0);
begin
  perform dbo.exige_usuario();
  if tipo = 'I' then
    if not exists (select 1 from dbo.resumo_produtividade_metas_vigencia v where v.id_vigencia = vigencia) then
      raise exception 'Vigência não cadastrada.';
    end if;
    if exists (select 1 from dbo.resumo_produtividade_metas_categoria m
                where m.id_vigencia = vigencia and m.tp_rol = tipo_rol and m.id_categoria = categoria) then
      raise exception 'Meta já cadastrada para este Tipo de Rol e categoria nesta vigência.';
    end if;
    insert into dbo.resumo_produtividade_metas_categoria (id_vigencia, tp_rol, id_categoria, meta_media_hrs_trabalhadas,
        meta_km_rodado, meta_operacoes, meta_performance_oper_prog, meta_media_tempo_parado_oper,
        meta_tempo_transito_entre_oper, meta_utiliz_capac_veiculos, meta_baixas_on_time_10_min)
    values (vigencia, tipo_rol, categoria, stored_iae_resumo_produtividade_metas_categoria.meta_media_hrs_trabalhadas,
        stored_iae_resumo_produtividade_metas_categoria.meta_km_rodado,
        stored_iae_resumo_produtividade_metas_categoria.meta_operacoes,
        stored_iae_resumo_produtividade_metas_categoria.meta_performance_oper_prog,
        stored_iae_resumo_produtividade_metas_categoria.meta_media_tempo_parado_oper,
        stored_iae_resumo_produtividade_metas_categoria.meta_tempo_transito_entre_oper,
        stored_iae_resumo_produtividade_metas_categoria.meta_utiliz_capac_veiculos,
        stored_iae_resumo_produtividade_metas_categoria.meta_baixas_on_time_10_min);
  elsif tipo = 'E' then
    delete from dbo.resumo_produtividade_metas_categoria m
     where m.id_vigencia = vigencia and m.tp_rol = tipo_rol and m.id_categoria = categoria;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;
