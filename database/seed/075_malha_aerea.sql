-- The transport modes of the closing times.
insert into dbo.malha_aerea_modal (cd_modal, ds_modal) values
  ('A', 'AÉREO'),
  ('R', 'RODOVIÁRIO'),
  ('E', 'EXPRESSO');
