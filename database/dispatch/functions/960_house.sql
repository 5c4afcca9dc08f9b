-- The texts the air house print takes from a dispatch note.

-- Its cubage as one text: per cubage row "quantity X length X height X width", the measures in
-- metres with a decimal comma, rows joined by " / " (at most 600 characters).
create function dbo.stored_traz_cubagem_house(cod_grupoempresa integer, num_nd integer,
                                              out retorna_cubagem varchar)
language sql stable as $$
  select coalesce(left(string_agg(
           concat_ws(' X ', coalesce(c.qtde_volume, 0)::text,
                     replace(to_char(coalesce(c.comprimento, 0) / 100.0, 'FM999990.00'), '.', ','),
                     replace(to_char(coalesce(c.altura, 0) / 100.0, 'FM999990.00'), '.', ','),
                     replace(to_char(coalesce(c.largura, 0) / 100.0, 'FM999990.00'), '.', ',')),
           ' / ' order by c.sequencia_cubagem), 600), '')
    from dbo.nota_despacho_cubagem c
   where c.cod_grupoempresa = stored_traz_cubagem_house.cod_grupoempresa
     and c.numero_nd = stored_traz_cubagem_house.num_nd
$$;

-- Its invoices' numbers as one text, in the order they were typed, joined by "/" (at most 300
-- characters).
create function dbo.stored_traz_notafiscal_house(cod_grupoempresa integer, num_nd integer,
                                                 out retorna_notafiscal varchar)
language sql stable as $$
  select coalesce(left(string_agg(btrim(f.numero_notafiscal), '/' order by f.sequencia_notafiscal), 300), '')
    from dbo.nota_despacho_notafiscal f
   where f.cod_grupoempresa = stored_traz_notafiscal_house.cod_grupoempresa
     and f.numero_nd = stored_traz_notafiscal_house.num_nd
     and coalesce(btrim(f.numero_notafiscal), '') <> ''
$$;
