import 'package:flutter/material.dart';

import 'my_app.dart';

void main() {
  runApp(const MyApp());
}
